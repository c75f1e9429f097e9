import QtQuick
import Quillo

// An alert asking yes or no: confirming answers true, cancelling false, and
// anything else dismisses (which the asker counts as no).
AlertDialog {
    function confirm(): void {
        reply.finish(true)
    }
    function cancel(): void {
        reply.finish(false)
    }

    onConfirmClicked: confirm()
    onCancelClicked: cancel()
}
