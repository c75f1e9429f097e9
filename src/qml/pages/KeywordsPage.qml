pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillo

// The folder keywords, one row each, with an add row below. Rows can be
// removed while two or more are left.
Rectangle {
    id: page

    color: Theme.background
    Accessible.role: Accessible.Pane
    Accessible.name: "收藏夹关键字"

    KeywordsController {
        id: keywords
    }

    NavigationBar {
        id: bar
        width: parent.width
        title: "收藏夹关键字"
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

            GroupedSection {
                width: parent.width
                header: "关键字"
                footer: "哔哩哔哩里名字以任一关键字开头的收藏夹会显示在首页。至少保留一个关键字，修改后下拉刷新首页生效。"

                Repeater {
                    model: keywords.keywords
                    ListRow {
                        id: keywordRow
                        required property string modelData
                        title: modelData

                        Item {
                            width: 32
                            height: 32
                            visible: keywords.canRemove
                            Accessible.role: Accessible.Button
                            Accessible.name: "删除 " + keywordRow.modelData
                            Accessible.onPressAction: keywords.remove(keywordRow.modelData)
                            Icon {
                                anchors.centerIn: parent
                                name: "minus-circle"
                                size: 22
                                color: Theme.destructive
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: keywords.remove(keywordRow.modelData)
                            }
                        }
                    }
                }
                ListRow {
                    iconName: "plus-circle"
                    title: "添加关键字"
                    titleColor: Theme.accent
                    tappable: true
                    onClicked: keywords.add()
                }
            }
        }
    }
}
