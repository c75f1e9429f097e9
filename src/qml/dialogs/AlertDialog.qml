import QtQuick
import Quillo

// A centred modal alert: title, optional message, optional content, then a
// cancel and a confirm action side by side. Opened through
// Navigator.openDialog, which hands over `reply` and closes the alert once
// the reply is complete. Escape, and a tap beside the alert where allowed,
// dismiss the reply.
ModalLayer {
    id: alert

    property DialogReply reply
    property string title
    property string message
    property string cancelText: "取消"
    property string confirmText: "确定"
    property bool destructive: false
    property bool dismissOnOutsideTap: false
    // Keeps the message's line while it is empty, for a message that comes
    // and goes while the alert is open: the alert then keeps its size.
    property bool keepsMessageLine: false
    default property alias content: extra.data
    signal confirmClicked
    signal cancelClicked

    onEscapePressed: reply.dismiss()
    onOutsidePressed: if (dismissOnOutsideTap) reply.dismiss()

    data: Rectangle {
        objectName: "alertBox"
        anchors.centerIn: parent
        width: 290
        height: box.height
        radius: 14
        color: "#F7F7F9"
        opacity: alert.shown
        scale: 1.1 - 0.1 * alert.shown

        // Takes every press on the alert, so none counts as a tap beside it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: box
            width: parent.width
            Accessible.role: Accessible.Dialog
            Accessible.name: alert.title

            Column {
                width: parent.width
                topPadding: 20
                bottomPadding: 16
                leftPadding: 16
                rightPadding: 16
                spacing: 6

                Text {
                    width: parent.width - 32
                    text: alert.title
                    font.pixelSize: 17
                    font.bold: true
                    color: Theme.label
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width - 32
                    visible: alert.message !== "" || alert.keepsMessageLine
                    // An ideographic space holds a line as tall as a Chinese message's.
                    text: alert.message !== "" ? alert.message : "\u3000"
                    font.pixelSize: 13
                    color: Theme.label
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Accessible.ignored: alert.message === ""
                }
                Column {
                    id: extra
                    width: parent.width - 32
                    topPadding: children.length > 0 ? 10 : 0
                }
            }

            Rectangle {
                width: parent.width
                height: 0.5
                color: Theme.separator
            }
            Row {
                width: parent.width
                height: 44

                AlertButton {
                    width: (parent.width - 0.5) / 2
                    height: parent.height
                    text: alert.cancelText
                    onClicked: alert.cancelClicked()
                }
                Rectangle {
                    width: 0.5
                    height: parent.height
                    color: Theme.separator
                }
                AlertButton {
                    width: (parent.width - 0.5) / 2
                    height: parent.height
                    text: alert.confirmText
                    emphasized: true
                    textColor: alert.destructive ? Theme.destructive : Theme.accent
                    onClicked: alert.confirmClicked()
                }
            }
        }
    }
}
