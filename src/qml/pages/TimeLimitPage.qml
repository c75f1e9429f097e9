import QtQuick
import QtQuick.Controls
import Quillo

// The three screen-time limits, and today's watched time running live.
Rectangle {
    id: page

    color: Theme.background
    Accessible.role: Accessible.Pane
    Accessible.name: "观看时长限制"

    TimeLimitController {
        id: limits
    }

    NavigationBar {
        id: bar
        width: parent.width
        title: "观看时长限制"
        backText: "设置"
        onBack: Navigator.remove(page)
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: sections.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: sections
            y: 12
            width: Math.min(parent.width - 32, 640)
            x: (parent.width - width) / 2
            spacing: 24

            GroupedSection {
                width: parent.width
                header: "今日"
                ListRow {
                    iconName: "clock"
                    title: "今日已观看"
                    detail: limits.today
                }
            }

            GroupedSection {
                width: parent.width
                header: "连续观看"
                footer: "连续观看到设定时长后自动锁定休息，休息倒计时结束自动恢复，家长可输入密码提前解锁"
                ListRow {
                    title: "连看多久必须休息"
                    detail: limits.restAfter
                    chevron: true
                    tappable: true
                    onClicked: limits.pickRestAfter()
                }
                ListRow {
                    title: "每次休息时长"
                    detail: limits.rest
                    chevron: true
                    tappable: true
                    onClicked: limits.pickRest()
                }
            }

            GroupedSection {
                width: parent.width
                header: "每日上限"
                footer: "当日观看总时长到达上限后锁定，家长输入密码解锁后当天不再限制"
                ListRow {
                    title: "每日观看上限"
                    detail: limits.dailyLimit
                    chevron: true
                    tappable: true
                    onClicked: limits.pickDailyLimit()
                }
            }
        }
    }
}
