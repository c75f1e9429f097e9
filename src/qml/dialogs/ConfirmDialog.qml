import QtQuick
import Quillo

// An alert asking yes or no: confirming answers true, cancelling false, and
// anything else dismisses (which the asker counts as no).
AlertDialog {
    function confirm() {
        reply.finish(true)
    }
    function cancel() {
        reply.finish(false)
    }

    onConfirmClicked: confirm()
    onCancelClicked: cancel()
}
