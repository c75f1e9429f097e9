pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillo

// The device picker: an action sheet that searches the network while it is
// open, lists the TVs found, and starts or moves the cast to the one picked.
// Opened by the player page, which tells the picker what to cast.
ModalLayer {
    id: sheet

    property DialogReply reply
    property PlayerController player
    readonly property alias title: picker.title

    function cancel(): void {
        reply.dismiss()
    }

    onEscapePressed: cancel()
    onOutsidePressed: cancel()

    CastSheetController {
        id: picker
        Component.onCompleted: if (sheet.player) sheet.player.prepareCastSheet(picker)
        onCloseRequested: sheet.cancel()
    }

    SheetBody {
        id: body
        shown: sheet.shown
        title: picker.title
        cancelText: "关闭"
        onCancelled: sheet.cancel()

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 14
            bottomPadding: picker.message === "" ? 14 : 4
            spacing: 8

            Text {
                width: Math.min(implicitWidth, body.width - 48)
                text: picker.title
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.bold: true
                color: Theme.secondaryLabel
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            BusyIndicator {
                width: 18
                height: 18
                padding: 0 // the style's own padding would leave no room for the spinner
                anchors.verticalCenter: parent.verticalCenter
                visible: picker.searching
                running: visible
                Accessible.role: Accessible.Animation
                Accessible.name: "正在搜索"
            }
        }
        Text {
            width: body.width
            leftPadding: 16
            rightPadding: 16
            bottomPadding: 14
            visible: picker.message !== ""
            text: picker.message
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.secondaryLabel
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Repeater {
            model: picker.deviceLabels
            Column {
                required property string modelData
                required property int index
                width: body.width

                Rectangle {
                    width: parent.width
                    height: 0.5
                    color: Theme.separator
                }
                AlertButton {
                    width: parent.width
                    height: 56
                    text: parent.modelData
                    // A tap while connecting does nothing.
                    onClicked: picker.pick(parent.index)
                }
            }
        }
        Column {
            width: body.width
            visible: picker.canStop

            Rectangle {
                width: parent.width
                height: 0.5
                color: Theme.separator
            }
            AlertButton {
                width: parent.width
                height: 56
                text: "停止投屏"
                textColor: Theme.destructive
                onClicked: picker.stopCasting()
            }
        }
    }
}
