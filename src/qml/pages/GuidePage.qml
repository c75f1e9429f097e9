pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quillo

// The parent's three steps; slides up over every page below the title bar.
// Dialogs and the lock page lie above it.
ModalLayer {
    id: guide

    function finish(): void {
        Guide.markGuideShown()
        close()
    }

    dims: false
    enterDuration: 300
    exitDuration: 250
    visible: showing || shown > 0
    onShowingChanged: if (showing)
                          pager.currentIndex = 0

    Rectangle {
        width: parent.width
        height: parent.height
        y: (1 - guide.shown) * height
        color: Theme.background

        ColumnLayout {
            anchors.fill: parent
            spacing: 12

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                PlainTextButton {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "跳过"
                    onClicked: guide.finish()
                }
            }

            Pager {
                id: pager
                Layout.fillWidth: true
                Layout.fillHeight: true
                Accessible.name: "使用说明"

                Repeater {
                    model: Guide.steps
                    IntroStep {
                        required property var modelData
                        iconName: modelData.icon
                        title: modelData.title
                        body: modelData.body
                    }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: "第 " + (pager.currentIndex + 1) + " 步，共 " + pager.count + " 步"
                Repeater {
                    model: pager.count
                    Rectangle {
                        required property int index
                        width: 8
                        height: 8
                        radius: 4
                        color: index === pager.currentIndex ? Theme.accent : Theme.dotInactive
                    }
                }
            }

            FilledButton {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(guide.width - 48, 360)
                Layout.bottomMargin: 24
                readonly property bool last: pager.currentIndex + 1 === pager.count
                text: last ? "开始使用" : "下一步"
                onClicked: last ? guide.finish() : pager.currentIndex++
            }
        }
    }
}
