import QtQuick
import QtQuick.Layouts
import Quillo

// The title bar above everything the root navigator shows: pages, the guide,
// dialogs and the lock page all lie in the screen area below it, so the bar
// stays usable whatever is open there.
ColumnLayout {
    spacing: 0

    WinTitleBar {
        Layout.fillWidth: true
    }

    Screens {
        Layout.fillWidth: true
        Layout.fillHeight: true
        home: Root {}
    }
}
