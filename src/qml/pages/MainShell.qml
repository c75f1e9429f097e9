import QtQuick
import QtQuick.Layouts
import Quillo

// The logged-in main screen: two tabs kept alive side by side, or the search,
// under floating glass controls.
Item {
    id: shell

    MainShellController {
        id: shellState
    }

    Item {
        id: content
        anchors.fill: parent

        // Loader on Qt 6.4 refuses bound components (pragma ComponentBehavior), so
        // the components below reach this file's ids through their context, which
        // the linter cannot follow.
        // qmllint disable unqualified
        // Discarded while searching; both tabs are built afresh afterwards.
        Loader {
            id: tabs
            objectName: "tabs"
            anchors.fill: parent
            active: !shellState.searching
            sourceComponent: Item {
                HomeTab {
                    objectName: "homeTab"
                    anchors.fill: parent
                    visible: shellState.tab === 0
                    enabled: visible
                }
                HistoryTab {
                    objectName: "historyTab"
                    anchors.fill: parent
                    visible: shellState.tab === 1
                    enabled: visible
                }
            }
        }
        Loader {
            objectName: "search"
            anchors.fill: parent
            active: shellState.searching
            sourceComponent: SearchView {
                query: shellState.query
            }
        }
        // qmllint enable unqualified
    }

    Column {
        id: controls
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: Math.min(parent.width - 32, 520)
        spacing: 10

        CastingBar {
            objectName: "castingBar"
            backdrop: content
        }

        Item {
            width: parent.width
            height: 56

            Row {
                id: collapsed
                anchors.centerIn: parent
                spacing: 12
                visible: opacity > 0
                opacity: shellState.searching ? 0 : 1
                scale: shellState.searching ? 0.92 : 1
                Behavior on opacity { NumberAnimation { duration: 260; easing.type: shellState.searching ? Easing.InQuad : Easing.OutQuad } }
                Behavior on scale { NumberAnimation { duration: 260; easing.type: shellState.searching ? Easing.InQuad : Easing.OutQuad } }

                Glass {
                    backdrop: content
                    width: tabRow.implicitWidth + 12
                    height: 56
                    Row {
                        id: tabRow
                        anchors.centerIn: parent
                        TabItem {
                            iconName: "house"
                            label: "主页"
                            selected: shellState.tab === 0
                            onTapped: shellState.selectTab(0)
                        }
                        TabItem {
                            iconName: "clock"
                            label: "历史"
                            selected: shellState.tab === 1
                            onTapped: shellState.selectTab(1)
                        }
                    }
                }
                Glass {
                    id: searchCircle
                    backdrop: content
                    width: 56
                    height: 56
                    Accessible.role: Accessible.Button
                    Accessible.name: "搜索"
                    Accessible.onPressAction: shellState.openSearch()
                    Icon {
                        anchors.centerIn: parent
                        name: "magnifier"
                        size: 22
                        color: Theme.label
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: shellState.openSearch()
                    }
                }
            }

            RowLayout {
                id: expanded
                anchors.fill: parent
                spacing: 8
                visible: opacity > 0
                opacity: shellState.searching ? 1 : 0
                scale: shellState.searching ? 1 : 0.92
                Behavior on opacity { NumberAnimation { duration: 260; easing.type: shellState.searching ? Easing.OutQuad : Easing.InQuad } }
                Behavior on scale { NumberAnimation { duration: 260; easing.type: shellState.searching ? Easing.OutQuad : Easing.InQuad } }

                Glass {
                    backdrop: content
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    SearchField {
                        id: field
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 8
                        text: shellState.query
                        onTextEdited: shellState.query = text
                        onCleared: shellState.query = ""
                    }
                }
                PlainTextButton {
                    text: "取消"
                    onClicked: shellState.closeSearch()
                }
            }
        }
    }

    Connections {
        target: shellState
        function onChanged() {
            if (shellState.searching)
                field.forceActiveFocus()
        }
    }
}
