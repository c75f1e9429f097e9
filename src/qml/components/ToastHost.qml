pragma ComponentBehavior: Bound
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
            id: notice
            required property ToastNotice modelData

            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.floatingClearance
            width: Math.min(message.implicitWidth, host.width - 80) + 32
            height: message.implicitHeight + 20
            radius: Theme.cardRadius
            color: "#CC1C1C1E"
            opacity: notice.modelData.visible ? 1 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: 250
                }
            }
            Accessible.role: Accessible.AlertMessage
            Accessible.name: notice.modelData.message

            Text {
                id: message
                anchors.centerIn: parent
                width: Math.min(implicitWidth, host.width - 80)
                text: notice.modelData.message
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
