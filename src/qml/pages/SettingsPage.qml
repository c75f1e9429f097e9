import QtQuick
import QtQuick.Controls
import Quillo

// The parent's settings. A completed logout ends the session and closes this page.
Rectangle {
    id: page

    color: Theme.background
    Accessible.role: Accessible.Pane
    Accessible.name: "设置"

    SettingsController {
        id: settings
        page: page
    }

    NavigationBar {
        id: bar
        width: parent.width
        title: "设置"
        backText: "返回"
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
                header: "账号"
                ListRow {
                    iconName: "person"
                    title: settings.accountName
                }
            }

            GroupedSection {
                width: parent.width
                header: "家长设置"
                footer: "修改以下设置需要家长密码"
                ListRow {
                    iconName: "timer"
                    title: "观看时长限制"
                    detail: settings.limitsSummary
                    chevron: true
                    tappable: true
                    onClicked: settings.openTimeLimit()
                }
                ListRow {
                    iconName: "tag"
                    title: "收藏夹关键字"
                    detail: settings.keywordsText
                    chevron: true
                    tappable: true
                    onClicked: settings.openKeywords()
                }
            }

            GroupedSection {
                width: parent.width
                header: "儿童锁定"
                ListRow {
                    iconName: "padlock"
                    title: settings.kidLockTitle
                    tappable: true
                    onClicked: settings.toggleKidLock()
                }
                ListRow {
                    iconName: "book"
                    title: "使用说明"
                    chevron: true
                    tappable: true
                    onClicked: Guide.showGuide()
                }
            }

            GroupedSection {
                width: parent.width
                ListRow {
                    title: "退出登录"
                    titleColor: Theme.destructive
                    tappable: true
                    onClicked: settings.logout()
                }
            }
        }
    }
}
