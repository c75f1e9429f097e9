import QtQuick
import QtQuick.Controls
import Quillo

// An alert asking for one line of text: the parent's PIN (obscured, numeric
// keyboard) or a new keyword. Confirming answers with the text exactly as
// typed; cancelling dismisses.
AlertDialog {
    id: dialog

    property string placeholder
    property bool secret: false
    property bool numeric: false
    property alias text: field.text
    // A LiveText from below the screens: its text takes the message's
    // place while set, changing as it changes.
    property var liveMessage: null
    keepsMessageLine: liveMessage !== null

    Binding {
        target: dialog
        property: "message"
        value: dialog.liveMessage ? dialog.liveMessage.text : ""
        when: !!dialog.liveMessage
    }

    function confirm(): void {
        reply.finish(field.text)
    }
    function cancel(): void {
        reply.dismiss()
    }

    onConfirmClicked: confirm()
    onCancelClicked: cancel()
    // The typed PIN is not kept once the dialog is done with it.
    onClosed: field.clear()

    TextField {
        id: field
        width: parent.width
        focus: true
        horizontalAlignment: TextInput.AlignHCenter
        placeholderText: dialog.placeholder
        echoMode: dialog.secret ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: (dialog.numeric ? Qt.ImhPreferNumbers : Qt.ImhNone)
                          | (dialog.secret ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText : Qt.ImhNone)
        font.pixelSize: 16
        Accessible.role: Accessible.EditableText
        Accessible.name: dialog.title
        Accessible.passwordEdit: dialog.secret
        onAccepted: dialog.confirm()
        background: Rectangle {
            implicitHeight: 36
            radius: 8
            color: "white"
            border.width: 1
            border.color: field.activeFocus ? Theme.accent : Theme.separator
        }
    }
}
