import QtQuick
import QtQuick.Controls
import Quillo

// The search text with its own clear control.
Item {
    id: root

    property alias text: input.text
    signal textEdited
    signal cleared

    function forceActiveFocus(): void {
        input.forceActiveFocus()
    }

    Icon {
        id: lens
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifier"
        size: 18
        color: Theme.secondaryLabel
    }
    TextField {
        id: input
        anchors.left: lens.right
        anchors.right: clear.left
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: "搜索视频"
        font.pixelSize: 15
        background: Item {}
        Accessible.role: Accessible.EditableText
        Accessible.name: "搜索视频"
        onTextEdited: root.textEdited()
    }
    Item {
        id: clear
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: input.text.length > 0 ? 28 : 0
        height: 28
        visible: width > 0
        Accessible.role: Accessible.Button
        Accessible.name: "清除"
        Accessible.onPressAction: clearText()
        function clearText(): void {
            input.clear()
            root.cleared()
        }
        Rectangle {
            anchors.centerIn: parent
            width: 18
            height: 18
            radius: 9
            color: Theme.secondaryLabel
            Icon {
                anchors.centerIn: parent
                name: "cross"
                size: 12
                color: "white"
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: clear.clearText()
        }
    }
}
