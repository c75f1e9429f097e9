import QtQuick
import Quillo

// An alert asking yes or no: confirming answers true, cancelling false, and
// anything else dismisses (which the asker counts as no).
AlertDialog {
    id: dialog

    function confirm() {
        if (reply)
            reply.finish(true)
        close()
    }
    function cancel() {
        if (reply)
            reply.finish(false)
        close()
    }

    onConfirmClicked: confirm()
    onCancelClicked: cancel()
}
