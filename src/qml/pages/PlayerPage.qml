pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillo

// The player screen of one video: the picture with its control overlay and,
// for a video with several episodes, the episode panel; while the video
// plays on a TV, the remote control in their place. Pushed with
// Navigator.push("PlayerPage", {"bvid": bvid}); closing the page releases
// its engine.
Item {
    id: page

    property string bvid

    focus: true
    Accessible.role: Accessible.Pane
    // Named for what it shows: its play button is "播放".
    Accessible.name: "视频播放"
    // The keys, which nothing on screen shows.
    Accessible.description: {
        if (controller.castingHere)
            return ""
        const names = []
        for (let i = 0; i < page.playerKeys.length; ++i)
            names.push(page.playerKeys[i].name)
        return "快捷键：" + names.join("，")
    }

    PlayerController {
        id: controller
        bvid: page.bvid
    }

    // What one arrow key, one wheel notch or one screen-reader step moves.
    readonly property int seekStep: 5
    readonly property int volumeStep: 5

    // The page's own full screen: the picture alone, without the navigation
    // bar, the title and the episode panel. The window follows it only while
    // nothing holds the window full screen; a held window (the kid lock) stays
    // as it is and only the page changes.
    property bool videoOnly: false
    // Whether this page took the window to full screen, so it gives it back.
    property bool tookWindow: false

    function setVideoOnly(on: bool): void {
        if (on === page.videoOnly)
            return
        page.videoOnly = on
        const window = AppWindow.control
        if (!window || window.fullScreenHeld)
            return
        if (on && !window.fullScreen)
            page.tookWindow = window.setFullScreen(true)
        else if (!on && page.tookWindow)
            page.giveWindowBack()
    }
    function giveWindowBack(): void {
        page.tookWindow = false
        if (AppWindow.control)
            AppWindow.control.setFullScreen(false)
    }

    Connections {
        target: AppWindow.control
        // Something else ended the full screen this page asked for.
        function onFullScreenChanged() {
            if (page.tookWindow && !AppWindow.control.fullScreen) {
                page.tookWindow = false
                page.videoOnly = false
            }
        }
    }
    Component.onDestruction: if (page.tookWindow) page.giveWindowBack()

    Connections {
        target: controller
        // The remote takes the whole page: the page's own full screen ends.
        function onCastChanged() {
            if (controller.castingHere)
                page.setVideoOnly(false)
        }
    }

    // The page's keys. None acts while the remote takes the page; a key
    // that does not act here goes on to the items beneath.
    readonly property list<PlayerKey> playerKeys: [
        PlayerKey {
            name: "空格 播放或暂停"
            key: Qt.Key_Space
            onTriggered: controller.togglePause()
        },
        PlayerKey {
            name: "← 后退 " + page.seekStep + " 秒"
            key: Qt.Key_Left
            step: -page.seekStep
            onTriggered: controller.seekTo(controller.positionSec + step)
        },
        PlayerKey {
            name: "→ 前进 " + page.seekStep + " 秒"
            key: Qt.Key_Right
            step: page.seekStep
            onTriggered: controller.seekTo(controller.positionSec + step)
        },
        PlayerKey {
            name: "↑ 音量加 " + page.volumeStep
            key: Qt.Key_Up
            step: page.volumeStep
            onTriggered: controller.volume += step
        },
        PlayerKey {
            name: "↓ 音量减 " + page.volumeStep
            key: Qt.Key_Down
            step: -page.volumeStep
            onTriggered: controller.volume += step
        },
        PlayerKey {
            name: "F 全屏或退出全屏"
            key: Qt.Key_F
            onTriggered: page.setVideoOnly(!page.videoOnly)
        },
        PlayerKey {
            name: "Esc 退出全屏"
            key: Qt.Key_Escape
            active: page.videoOnly
            onTriggered: page.setVideoOnly(false)
        }
    ]

    Keys.onPressed: event => {
        if (controller.castingHere)
            return
        for (let i = 0; i < page.playerKeys.length; ++i) {
            const playerKey = page.playerKeys[i]
            if (playerKey.key === event.key && playerKey.active) {
                playerKey.triggered()
                event.accepted = true
                return
            }
        }
    }

    VideoBackdrop {
        anchors.fill: parent
        hole: videoArea.visible ? Qt.rect(body.x + videoArea.x, body.y + videoArea.y, videoArea.width, videoArea.height)
                                : Qt.rect(0, 0, 0, 0)
    }

    CastPage {
        objectName: "castPage"
        anchors.fill: parent
        visible: controller.castingHere
        onBack: Navigator.remove(page)
        onChangeDevice: controller.showCast()
    }

    NavigationBar {
        id: bar
        width: parent.width
        visible: !page.videoOnly && !controller.castingHere
        height: visible ? implicitHeight : 0
        title: controller.title
        backText: "返回"
        onBack: Navigator.remove(page)
    }

    Item {
        id: body
        objectName: "body"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !controller.castingHere

        readonly property bool wide: width > height
        readonly property bool manyEpisodes: controller.episodes.length > 1

        Text {
            anchors.centerIn: parent
            visible: controller.error !== ""
            text: "播放出错了\n" + controller.error
            horizontalAlignment: Text.AlignHCenter
            color: Theme.secondaryLabel
            font.family: Theme.fontFamily
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        BusyIndicator {
            anchors.centerIn: parent
            running: visible
            visible: controller.error === "" && !controller.loaded
        }

        // Clear: the picture is drawn under the scene, and libmpv fills the
        // area around it with black.
        Item {
            id: videoArea
            visible: controller.error === "" && controller.loaded
            x: 0
            y: 0
            width: page.videoOnly || (body.wide && !body.manyEpisodes) ? body.width
                   : body.wide ? body.width - 340 : body.width
            height: page.videoOnly || body.wide ? body.height : Math.round(width * 9 / 16)
            Accessible.role: Accessible.Graphic
            Accessible.name: "视频画面"

            MpvVideoItem {
                id: video
                player: controller.engine
                anchors.fill: parent
            }

            MouseArea {
                id: pointer
                anchors.fill: parent
                hoverEnabled: true
                property bool active: true
                onPositionChanged: { active = true; hideTimer.restart() }
                onPressed: { active = true; hideTimer.restart(); page.forceActiveFocus() }
                onDoubleClicked: page.setVideoOnly(!page.videoOnly)
                onWheel: wheel => controller.volume += wheel.angleDelta.y > 0 ? page.volumeStep : -page.volumeStep
                cursorShape: active ? Qt.ArrowCursor : Qt.BlankCursor
                Timer { id: hideTimer; interval: 3000; running: true; onTriggered: pointer.active = false }
            }

            Rectangle {
                id: overlay
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 76
                color: "#99000000"
                visible: pointer.active || overlayHover.hovered

                HoverHandler { id: overlayHover }

                Slider {
                    id: seekBar
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 8
                    y: 2
                    from: 0
                    to: Math.max(controller.durationSec, 1)
                    // Reads `to` as well: a position set while the duration was still
                    // unknown was clamped to 1, and must come back once it is known.
                    value: pressed ? value : Math.min(controller.positionSec, to)
                    onMoved: controller.seekTo(value)
                    focusPolicy: Qt.NoFocus
                    Accessible.name: "进度"
                    // Moving the value alone would not seek, and would end its binding.
                    Accessible.onIncreaseAction: controller.seekTo(controller.positionSec + page.seekStep)
                    Accessible.onDecreaseAction: controller.seekTo(controller.positionSec - page.seekStep)
                }

                Row {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
                    spacing: 12

                    OverlayButton {
                        visible: controller.loaded && controller.current > 0
                        iconName: "skip-previous"
                        Accessible.name: "上一集"
                        onTapped: controller.tapEpisode(controller.current - 1)
                    }
                    OverlayButton {
                        iconName: controller.playing ? "pause" : "play"
                        Accessible.name: controller.playing ? "暂停" : "播放"
                        onTapped: controller.togglePause()
                    }
                    OverlayButton {
                        visible: controller.loaded && controller.current < controller.episodes.length - 1
                        iconName: "skip-next"
                        Accessible.name: "下一集"
                        onTapped: controller.tapEpisode(controller.current + 1)
                    }
                    OverlayButton {
                        iconName: controller.volume > 0 ? "speaker" : "speaker-muted"
                        Accessible.name: controller.volume > 0 ? "静音" : "取消静音"
                        onTapped: controller.toggleMute()
                    }
                    Slider {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 90
                        from: 0
                        to: 100
                        value: controller.volume
                        onMoved: controller.volume = Math.round(value)
                        focusPolicy: Qt.NoFocus
                        Accessible.name: "音量"
                        Accessible.onIncreaseAction: controller.volume += page.volumeStep
                        Accessible.onDecreaseAction: controller.volume -= page.volumeStep
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        color: "white"
                        font.family: Theme.fontFamily
                        text: controller.timeText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Row {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
                    spacing: 12

                    Button {
                        flat: true
                        text: controller.rate === 1.0 ? "倍速" : controller.rateLabel(controller.rate)
                        palette.buttonText: "white"
                        font.family: Theme.fontFamily
                        Accessible.name: text
                        Accessible.onPressAction: clicked()
                        onClicked: controller.chooseRate()
                        focusPolicy: Qt.NoFocus
                    }
                    OverlayButton {
                        objectName: "castButton"
                        iconName: controller.castConnected ? "cast-connected" : "cast"
                        tint: controller.castConnected ? Theme.accent : "white"
                        Accessible.name: controller.castConnected ? "正在投屏" : "投屏"
                        onTapped: controller.showCast()
                    }
                    OverlayButton {
                        iconName: page.videoOnly ? "fullscreen-exit" : "fullscreen"
                        Accessible.name: page.videoOnly ? "退出全屏" : "全屏"
                        onTapped: page.setVideoOnly(!page.videoOnly)
                    }
                }
            }
        }

        Text {
            visible: controller.loaded && controller.error === "" && !body.wide && !body.manyEpisodes && !page.videoOnly
            anchors.top: videoArea.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            text: controller.title
            font.family: Theme.fontFamily
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            id: episodePanel
            visible: controller.loaded && controller.error === "" && body.manyEpisodes && !page.videoOnly
            x: body.wide ? body.width - 340 : 0
            y: body.wide ? 0 : videoArea.height
            width: body.wide ? 340 : body.width
            height: body.height - y
            padding: 12
            spacing: 8

            Text {
                text: "选集（" + controller.episodes.length + "）"
                font.family: Theme.fontFamily
                font.bold: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            ListView {
                width: parent.width - 24
                height: parent.height - 48
                clip: true
                spacing: 8
                model: controller.episodes
                currentIndex: controller.current
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property bool isCurrent: index === controller.current
                    width: ListView.view.width
                    height: 64
                    radius: 10
                    color: isCurrent ? Qt.lighter(Theme.accent, 1.9) : Theme.card
                    border.color: isCurrent ? Theme.accent : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    Accessible.selectable: true
                    Accessible.selected: isCurrent
                    Accessible.onPressAction: controller.tapEpisode(index)

                    Rectangle {
                        id: thumb
                        x: 6
                        anchors.verticalCenter: parent.verticalCenter
                        width: 92
                        height: 52
                        radius: 6
                        color: Theme.fill
                        clip: true
                        Image {
                            anchors.fill: parent
                            source: row.modelData.pic
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            // Decoded at the size shown: the service's pictures are full-size frames.
                            sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                            sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                        }
                    }
                    Text {
                        anchors.left: thumb.right
                        anchors.right: parent.right
                        anchors.margins: 8
                        anchors.rightMargin: row.isCurrent ? 32 : 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.title
                        color: row.isCurrent ? Theme.accent : Theme.label
                        font.family: Theme.fontFamily
                        font.weight: Font.DemiBold
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                    Icon {
                        visible: row.isCurrent
                        name: "play-outline"
                        color: Theme.accent
                        size: 18
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: controller.tapEpisode(row.index)
                    }
                }
            }
        }
    }

    // A white icon button of the control bar.
    component OverlayButton: RoundIconButton {
        anchors.verticalCenter: parent.verticalCenter
        tint: "white"
        highlightsHover: true
    }

    // One key of the page: `name` tells screen readers the key and what it
    // does; `step` is how far it moves, where it moves anything.
    component PlayerKey: QtObject {
        required property string name
        required property int key
        property int step: 0
        property bool active: true
        signal triggered
    }
}
