import QtQuick
import QtQuick.Controls
import Quillo

// A modal sheet of choices rising from the bottom, with a separate cancel
// action. Answers with the index of the chosen action; cancelling or a tap
// outside dismisses. The default action is shown in bold.
Popup {
    id: sheet

    property DialogReply reply
    property string title
    property var actions: []
    property int defaultIndex: -1

    function choose(index) {
        if (reply)
            reply.finish(index)
        close()
    }
    function cancel() {
        close()
    }

    x: (parent.width - width) / 2
    y: parent.height - height - 10
    width: Math.min(parent.width - 20, 420)
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle {
        color: "#66000000"
    }
    // Takes every press on the sheet, so none reaches the page beneath.
    background: MouseArea {}

    onClosed: if (reply) reply.dismiss()

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent.height; to: sheet.parent.height - sheet.height - 10; duration: 220; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent.height; duration: 180; easing.type: Easing.InCubic }
    }

    contentItem: Column {
        spacing: 8
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.title

        Rectangle {
            width: parent.width
            height: choices.height
            radius: 14
            color: "#F7F7F9"
            clip: true

            Column {
                id: choices
                width: parent.width

                Text {
                    width: parent.width
                    topPadding: 14
                    bottomPadding: 14
                    visible: sheet.title !== ""
                    text: sheet.title
                    font.pixelSize: 13
                    font.bold: true
                    color: Theme.secondaryLabel
                    horizontalAlignment: Text.AlignHCenter
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: sheet.actions
                    Column {
                        required property string modelData
                        required property int index
                        width: choices.width

                        Rectangle {
                            width: parent.width
                            height: 0.5
                            color: Theme.separator
                            visible: parent.index > 0 || sheet.title !== ""
                        }
                        AlertButton {
                            width: parent.width
                            height: 56
                            text: parent.modelData
                            emphasized: parent.index === sheet.defaultIndex
                            onClicked: sheet.choose(parent.index)
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 56
            radius: 14
            color: "white"
            AlertButton {
                anchors.fill: parent
                radius: parent.radius
                text: "取消"
                emphasized: true
                onClicked: sheet.cancel()
            }
        }
    }
}
