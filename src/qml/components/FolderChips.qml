pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// "全部" and one chip per folder, scrolling sideways.
ListView {
    id: chips

    property var labels: []
    property int selected: -1
    signal chosen(int index)

    implicitHeight: 36
    orientation: ListView.Horizontal
    spacing: 8
    clip: true
    model: ["全部", ...chips.labels]
    Accessible.role: Accessible.PageTabList
    Accessible.name: "收藏夹"

    delegate: Rectangle {
        id: chip
        required property int index
        required property string modelData
        readonly property bool isSelected: index - 1 === chips.selected

        width: label.implicitWidth + 28
        height: 34
        radius: height / 2
        color: isSelected ? Theme.accent : Theme.fill
        Accessible.role: Accessible.PageTab
        Accessible.name: modelData
        Accessible.selected: isSelected
        Accessible.onPressAction: chips.chosen(index - 1)

        Text {
            id: label
            anchors.centerIn: parent
            text: chip.modelData
            font.pixelSize: 14
            color: chip.isSelected ? "white" : Theme.label
        }
        MouseArea {
            anchors.fill: parent
            onClicked: chips.chosen(chip.index - 1)
        }
    }
}
