import QtQuick
import Quillo

// One tab button of the floating bar; the whole area takes the tap.
Item {
    id: item

    property string iconName
    property string label
    property bool selected
    signal tapped

    implicitWidth: 72
    implicitHeight: 52
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected
    Accessible.onPressAction: item.tapped()

    Column {
        anchors.centerIn: parent
        spacing: 2
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: item.iconName
            size: 22
            color: item.selected ? Theme.accent : Theme.secondaryLabel
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.label
            font.pixelSize: 11
            color: item.selected ? Theme.accent : Theme.secondaryLabel
        }
    }

    MouseArea {

        anchors.fill: parent

        onClicked: item.tapped()

    }
}
