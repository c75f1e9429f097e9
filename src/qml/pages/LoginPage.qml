pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quillo

// Three intro pages, then the QR code; the code is fetched and polled from the
// first moment so it is ready when the parent gets there.
Rectangle {
    id: page

    signal loggedIn

    readonly property bool onQrPage: pager.currentIndex === 3

    function goTo(index: int): void {
        pager.currentIndex = index
    }

    color: Theme.background

    LoginController {
        id: login
        onLoggedIn: page.loggedIn()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 24
        spacing: 12

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            PlainTextButton {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "跳过"
                visible: !page.onQrPage
                onClicked: page.goTo(3)
            }
        }

        Pager {
            id: pager
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.name: "介绍"

            IntroStep {
                iconName: "play-rectangle"
                title: "给孩子的专属小剧场"
                body: "Quillo用你的哔哩哔哩账号登录，\n孩子只能看到你亲手挑选的视频。"
            }
            IntroStep {
                iconName: "folder-plus"
                title: "家长掌控内容"
                body: "在哔哩哔哩里创建以「儿童」开头的收藏夹，\n收藏进去的视频会自动出现在这里。\n\n随时增删收藏，随时更新内容。"
            }
            IntroStep {
                iconName: "shield-check"
                title: "专注不分心"
                body: "没有弹幕、评论和推荐，\n孩子不会被算法带走，看完就结束。\n\n还有儿童锁定，防止孩子离开 App。"
            }
            QrLoginStep {
                login: login
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: "第 " + (pager.currentIndex + 1) + " 页，共 4 页"
            Repeater {
                model: 4
                Rectangle {
                    required property int index
                    width: 8
                    height: 8
                    radius: 4
                    color: index === pager.currentIndex ? Theme.accent : Theme.dotInactive
                }
            }
        }

        // Its space stays on the QR page so the pager does not jump.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            FilledButton {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 360)
                height: parent.height
                visible: !page.onQrPage
                text: pager.currentIndex === 2 ? "去扫码登录" : "下一步"
                onClicked: page.goTo(pager.currentIndex + 1)
            }
        }
    }
}
