import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo

// The title bar above everything the root navigator shows.
ColumnLayout {
    spacing: 0

    WinTitleBar {
        Layout.fillWidth: true
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        StackView {
            id: stack
            anchors.fill: parent
            initialItem: Root {}

            function pushPage(url, properties) {
                return push(url, properties)
            }
            function removePage(page) {
                if (page.StackView.index > 0)
                    pop(get(page.StackView.index - 1))
            }

            Component.onCompleted: Navigator.attach(stack)
        }

        ToastHost {
            anchors.fill: parent
        }

        GuidePage {
            id: guide
            width: parent.width
            height: parent.height
        }
        Connections {
            target: Guide
            function onOpenRequested() {
                guide.open()
            }
        }
    }
}
