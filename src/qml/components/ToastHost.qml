import QtQuick
import Quillo

// Draws the notices over the screen area; takes no input, so everything under
// a notice stays clickable.
Item {
    id: host

    enabled: false

    Repeater {
        model: Toasts.notices

        Rectangle {
            required property var modelData

            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 110
            width: Math.min(message.implicitWidth, host.width - 80) + 32
            height: message.implicitHeight + 20
            radius: 12
            color: "#CC1C1C1E"
            opacity: modelData.visible ? 1 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: 250
                }
            }
            Accessible.role: Accessible.AlertMessage
            Accessible.name: modelData.message

            Text {
                id: message
                anchors.centerIn: parent
                width: Math.min(implicitWidth, host.width - 80)
                text: modelData.message
                color: "white"
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
