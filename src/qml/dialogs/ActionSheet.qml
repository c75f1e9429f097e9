pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// A modal sheet of choices rising from the bottom, with a separate cancel
// action. Answers with the index of the chosen action; cancelling, Escape or
// a tap beside the sheet dismisses. The default action is shown in bold.
ModalLayer {
    id: sheet

    property DialogReply reply
    property string title
    property var actions: []
    property int defaultIndex: -1

    function choose(index: int): void {
        reply.finish(index)
    }
    function cancel(): void {
        reply.dismiss()
    }

    onEscapePressed: cancel()
    onOutsidePressed: cancel()

    SheetBody {
        id: body
        shown: sheet.shown
        title: sheet.title
        onCancelled: sheet.cancel()

        Text {
            width: body.width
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
                width: body.width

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
