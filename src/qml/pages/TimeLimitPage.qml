import QtQuick
import QtQuick.Controls
import Quillo

// The screen-time limits and the bedtime window, today's watched time
// running live, and the last seven days as a chart.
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
                header: "最近 7 天（分钟）"
                WeekChart {
                    width: parent.width
                    days: limits.week
                    limitMin: limits.weekLimitMin
                    topMin: limits.weekTopMin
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

            GroupedSection {
                width: parent.width
                header: "睡觉时间"
                footer: "睡觉时间内锁定，到结束时间自动解除，家长输入密码可解锁当晚"
                ListRow {
                    iconName: "moon-zzz"
                    title: "睡觉时间"
                    Switch {
                        checked: limits.bedtimeOn
                        onToggled: {
                            limits.bedtimeOn = checked
                            checked = Qt.binding(() => limits.bedtimeOn)
                        }
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: "睡觉时间"
                    }
                }
                BedtimeRow {
                    visible: limits.bedtimeOn
                    title: "开始"
                    time: limits.bedtimeStart
                    onMoved: steps => limits.moveBedtimeStart(steps)
                }
                BedtimeRow {
                    visible: limits.bedtimeOn
                    title: "结束"
                    time: limits.bedtimeEnd
                    onMoved: steps => limits.moveBedtimeEnd(steps)
                }
            }
        }
    }
}
