pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quillo

// The watched videos, most recent first; a row reopens where it stopped.
Rectangle {
    color: Theme.background
    Accessible.role: Accessible.Pane
    Accessible.name: "历史"

    HistoryTabController {
        id: history
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.pageMargin
            Text {
                Layout.fillWidth: true
                text: "历史"
                font.pixelSize: 30
                font.bold: true
                color: Theme.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            PlainTextButton {
                text: "清空"
                visible: history.rows.count > 0
                onClicked: history.confirmClear()
            }
        }

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: history.rows.count > 0
            model: history.rows
            spacing: 10
            leftMargin: Theme.pageMargin
            rightMargin: Theme.pageMargin
            bottomMargin: Theme.floatingClearance
            clip: true
            reuseItems: true
            Accessible.role: Accessible.List
            Accessible.name: "观看历史"

            delegate: HistoryRow {
                id: row
                required property string key
                width: list.width - 2 * Theme.pageMargin
                onTapped: Navigator.push("PlayerPage", { "bvid": row.key })
            }
        }

        Column {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: Theme.floatingClearance
            visible: history.rows.count === 0
            topPadding: (height - implicitHeight) / 2
            spacing: 10
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "clock"
                size: 44
                color: Theme.secondaryLabel
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "还没有看过视频"
                font.pixelSize: 15
                color: Theme.secondaryLabel
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
