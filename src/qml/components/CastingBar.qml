pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// While a TV plays, a frosted bar that tells what it plays and pauses or
// resumes it; a tap elsewhere on it opens the player page of the cast video,
// which then shows the remote. Takes no space when nothing is cast.
Item {
    id: castingBar

    // What the glass blurs.
    property Item backdrop

    width: parent ? parent.width : 0
    height: CastState.connected ? 64 : 0
    visible: CastState.connected
    Accessible.role: Accessible.Button
    Accessible.name: "投屏中 " + CastState.title
    Accessible.onPressAction: castingBar.openPlayer()

    function openPlayer(): void {
        Navigator.push("PlayerPage", { "bvid": CastState.bvid })
    }

    Glass {
        anchors.fill: parent
        backdrop: castingBar.backdrop
        radius: 18

        MouseArea {
            anchors.fill: parent
            onClicked: castingBar.openPlayer()
        }

        Rectangle {
            id: thumb
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 78
            height: 44
            radius: 8
            color: Theme.fill
            clip: true
            Image {
                anchors.fill: parent
                source: CastState.cover
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                visible: status === Image.Ready
            }
        }

        Column {
            anchors.left: thumb.right
            anchors.right: toggle.left
            anchors.leftMargin: 10
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Row {
                spacing: 4
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "cast-connected"
                    color: Theme.accent
                    size: 14
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "投屏中"
                    color: Theme.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Text {
                width: parent.width
                text: CastState.title
                color: Theme.label
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            id: toggle
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            Accessible.role: Accessible.Button
            Accessible.name: CastState.paused ? "播放" : "暂停"
            Accessible.onPressAction: CastState.togglePause()

            Icon {
                anchors.centerIn: parent
                name: CastState.paused ? "play" : "pause"
                color: Theme.label
                size: 26
            }
            MouseArea {
                anchors.fill: parent
                onClicked: CastState.togglePause()
            }
        }
    }
}
