pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// Minutes watched per day as bars, today's in the accent colour, and the
// daily limit as a dashed line across them when one is set.
Item {
    id: chart

    // Maps with "label", "minutes", "today" and "name", the oldest first.
    property var days: []
    property int limitMin: 0
    property int topMin: 30

    readonly property real plotTop: 20
    readonly property real plotHeight: height - plotTop - labels.height - 8

    function barHeight(minutes: int): real {
        return minutes <= 0 ? 0 : Math.max(2, plotHeight * Math.min(minutes, topMin) / topMin)
    }

    implicitHeight: 190
    Accessible.role: Accessible.Chart
    Accessible.name: "最近 7 天观看时长"

    Row {
        id: bars
        x: 16
        y: chart.plotTop
        width: chart.width - 32
        height: chart.plotHeight

        Repeater {
            model: chart.days
            Item {
                id: day
                required property var modelData
                width: bars.width / Math.max(1, chart.days.length)
                height: bars.height
                Accessible.role: Accessible.StaticText
                Accessible.name: day.modelData.name

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: bar.top
                    anchors.bottomMargin: 2
                    visible: day.modelData.minutes > 0
                    text: day.modelData.minutes
                    font.pixelSize: 11
                    color: Theme.secondaryLabel
                    // Read as part of the bar's name.
                    Accessible.ignored: true
                }
                Rectangle {
                    id: bar
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    width: Math.min(28, parent.width * 0.6)
                    height: chart.barHeight(day.modelData.minutes)
                    radius: 4
                    color: day.modelData.today ? Theme.accent : Theme.fill
                }
            }
        }
    }

    // The limit, drawn as dashes above the bars.
    Row {
        id: limitLine
        x: bars.x
        y: bars.y + bars.height - chart.barHeight(chart.limitMin)
        width: bars.width
        visible: chart.limitMin > 0
        spacing: 4
        Accessible.role: Accessible.StaticText
        Accessible.name: "每日上限 " + chart.limitMin + " 分钟"

        Repeater {
            // The row is laid out before the bars give it a width.
            model: Math.max(0, Math.floor(limitLine.width / 10))
            Rectangle {
                width: 6
                height: 1.5
                color: Theme.destructive
            }
        }
    }

    Row {
        id: labels
        x: bars.x
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        width: bars.width

        Repeater {
            model: chart.days
            Text {
                required property var modelData
                width: labels.width / Math.max(1, chart.days.length)
                horizontalAlignment: Text.AlignHCenter
                text: modelData.label
                font.pixelSize: 12
                font.bold: modelData.today
                color: modelData.today ? Theme.accent : Theme.secondaryLabel
                // Read as part of the bar's name.
                Accessible.ignored: true
            }
        }
    }
}
