import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo

// The child's grid of curated videos, narrowed by folder chips.
Rectangle {
    id: home

    color: Theme.background

    HomeTabController {
        id: tab
    }

    VideoGrid {
        id: grid
        anchors.fill: parent
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: tab.content === HomeTabController.Grid ? tab.videos : null
        onVideoTapped: bvid => Navigator.push("PlayerPage", { "bvid": bvid })
        onDragEnded: if (contentY < -topMargin - 100 && !tab.pulling)
                         tab.pull()

        // GridView on Qt 6.4 makes no header of a bound component (pragma
        // ComponentBehavior), so the header reaches this file's ids through
        // its context, which the linter cannot follow.
        // qmllint disable unqualified
        header: Column {
            property real shownHeight: 0

            width: grid.width - 32
            spacing: 12
            bottomPadding: 16
            // The header grows above the first row (chips, banner appear):
            // keep the view where it was instead of hiding the header's top.
            onHeightChanged: {
                grid.contentY -= height - shownHeight
                shownHeight = height
            }

            RowLayout {
                width: parent.width
                Text {
                    Layout.fillWidth: true
                    text: "Quillo"
                    font.pixelSize: 30
                    font.bold: true
                    color: Theme.label
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                RoundIconButton {
                    iconName: "refresh"
                    busy: tab.refreshing
                    // Tells a screen reader what the spinner in its place shows.
                    Accessible.name: tab.refreshing ? "正在刷新" : "刷新"
                    onTapped: tab.reload()
                }
                RoundIconButton {
                    iconName: "person-circle"
                    Accessible.name: "设置"
                    onTapped: tab.openSettings()
                }
            }

            TrialBanner {
                width: parent.width
                visible: tab.trialMode
                onExit: tab.exitTrial()
            }

            FolderChips {
                width: parent.width
                visible: tab.chipLabels.length > 0
                labels: tab.chipLabels
                selected: tab.selected
                onChosen: index => tab.selectFolder(index)
            }
        }
        // qmllint enable unqualified
    }

    // The pull indicator, over the top of the grid while a pull refreshes.
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: 28
        height: 28
        running: tab.pulling || (grid.dragging && grid.contentY < -grid.topMargin - 100)
        visible: running
        Accessible.name: "正在刷新"
    }

    // Everything but the grid: centred in the height below the header.
    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.floatingClearance
        y: grid.headerItem ? grid.headerItem.height + Theme.pageMargin - grid.contentY - grid.topMargin : 0
        height: parent.height - y - Theme.floatingClearance
        visible: tab.content !== HomeTabController.Grid

        BusyIndicator {
            anchors.centerIn: parent
            running: tab.content === HomeTabController.Loading
            visible: running
            Accessible.name: "正在加载"
        }
        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 16
            visible: tab.content !== HomeTabController.Loading

            Text {
                Layout.fillWidth: true
                text: tab.content === HomeTabController.Error ? tab.error
                    : tab.content === HomeTabController.NoFolders ? tab.noFoldersText
                    : "这里还没有视频"
                color: Theme.secondaryLabel
                font.pixelSize: 15
                lineHeight: 1.3
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            FilledButton {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 220
                visible: tab.content === HomeTabController.NoFolders || tab.content === HomeTabController.NoVideos
                text: "查看使用说明"
                onClicked: Guide.showGuide()
            }
            PlainTextButton {
                Layout.alignment: Qt.AlignHCenter
                visible: tab.content === HomeTabController.NoFolders
                text: "先用预设内容快速体验"
                onClicked: tab.startTrial()
            }
        }
    }
}
