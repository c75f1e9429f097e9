import QtQuick
import QtQuick.Layouts
import Quillo

// The window's own title bar; gone while the kid lock holds the window.
Rectangle {
    id: bar

    readonly property var window: AppWindow.control

    implicitHeight: KidLock.locked ? 0 : 34
    visible: !KidLock.locked
    color: Theme.background

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: dragArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.role: Accessible.TitleBar
            Accessible.name: "Quillo"

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "play-rectangle"
                    size: 16
                    color: Theme.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Quillo"
                    font.pixelSize: 12
                    color: Theme.secondaryLabel
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // A press-and-drag anywhere on the area moves the window; where the
            // system cannot move it, the window follows the pointer by hand.
            DragHandler {
                id: drag
                property bool byHand: false
                property point grab
                target: null
                onActiveChanged: {
                    byHand = active && bar.window && !bar.window.startDrag()
                    if (byHand)
                        grab = Qt.point(bar.Window.window.x, bar.Window.window.y)
                }
                onTranslationChanged: if (byHand) {
                    bar.Window.window.x = grab.x + translation.x
                    bar.Window.window.y = grab.y + translation.y
                }
            }
            TapHandler {
                onDoubleTapped: if (bar.window)
                                    bar.window.toggleMaximized()
            }
        }

        CaptionButton {
            Layout.fillHeight: true
            iconName: "minus"
            Accessible.name: "最小化"
            onTapped: bar.window.minimize()
        }
        CaptionButton {
            Layout.fillHeight: true
            iconName: "square"
            iconSize: 12
            Accessible.name: "最大化"
            onTapped: bar.window.toggleMaximized()
        }
        CaptionButton {
            Layout.fillHeight: true
            iconName: "cross"
            hoverBackground: "#E81123"
            hoverIconColor: "white"
            Accessible.name: "关闭"
            onTapped: bar.window.requestClose()
        }
    }
}
