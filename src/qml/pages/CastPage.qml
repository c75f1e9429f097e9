pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// The remote control shown by a player page while its video plays on a TV.
// Everything it shows comes from the cast session; none of its calls is
// waited for, and their failures show nowhere.
Rectangle {
    id: remote

    // The back button: leave the player page; the cast goes on.
    signal back
    // "换设备": the player page opens the device picker again.
    signal changeDevice

    color: Theme.remoteBackground
    Accessible.role: Accessible.Pane
    Accessible.name: "投屏遥控"

    CastPageController {
        id: pad
    }

    // The episode list goes when the cast does.
    Connections {
        target: CastState
        function onChanged() {
            if (!CastState.connected)
                episodeSheet.close()
        }
    }

    Column {
        id: layout
        visible: CastState.connected
        anchors.fill: parent
        anchors.margins: 20
        readonly property real gap: Math.max(8, (height - implicitContentHeight) / 8)
        readonly property real implicitContentHeight: topRow.height + device.height + pill.height + note.height
                                                      + panel.height + transport.height + bar.height + times.height
                                                      + bottomRow.height
        spacing: gap

        Item {
            id: topRow
            width: parent.width
            height: 44

            RemoteButton {
                id: backButton
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                iconName: "chevron-left"
                Accessible.name: "返回"
                onTapped: remote.back()
            }
            Text {
                anchors.left: backButton.right
                anchors.right: powerButton.left
                anchors.margins: 8
                anchors.verticalCenter: parent.verticalCenter
                text: CastState.episodeTitle
                color: Theme.remoteForeground
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            RemoteButton {
                id: powerButton
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "power"
                Accessible.name: "停止投屏"
                onTapped: CastState.stop()
            }
        }

        Column {
            id: device
            width: parent.width
            spacing: 6
            Text {
                width: parent.width
                text: "正在投屏到"
                color: Theme.remoteSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.footnoteSize
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: CastState.deviceName
                color: Theme.remoteForeground
                font.family: Theme.fontFamily
                font.pixelSize: Theme.displaySize
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            id: pill
            width: parent.width
            height: 36
            Rectangle {
                anchors.centerIn: parent
                width: pillText.implicitWidth + 32
                height: 36
                radius: 18
                color: pillTap.pressed ? Theme.remotePillEdge : Theme.remotePill
                border.color: Theme.remotePillEdge
                Accessible.role: Accessible.Button
                Accessible.name: "换设备"
                Accessible.onPressAction: remote.changeDevice()
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: "换设备"
                    color: Theme.remoteForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadSize
                }
                MouseArea {
                    id: pillTap
                    anchors.fill: parent
                    onClicked: remote.changeDevice()
                }
            }
        }

        Text {
            id: note
            width: parent.width
            height: 20
            text: pad.note
            color: Theme.accent
            font.family: Theme.fontFamily
            font.pixelSize: Theme.noteSize
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            id: panel
            width: parent.width
            height: 64
            radius: 14
            color: Theme.remotePanel
            Row {
                anchors.fill: parent
                SegmentItem {
                    caption: "清晰度"
                    value: CastState.qualityLabel
                    onTapped: pad.pickQuality()
                }
                SegmentItem {
                    caption: "音量"
                    value: "−"
                    onTapped: pad.volumeDown()
                }
                SegmentItem {
                    caption: "音量"
                    value: "+"
                    onTapped: pad.volumeUp()
                }
            }
        }

        Row {
            id: transport
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 36
            RemoteButton {
                anchors.verticalCenter: parent.verticalCenter
                iconName: "back-10"
                Accessible.name: "后退10秒"
                enabled: pad.canSeek
                onTapped: pad.skipBack()
            }
            RemoteButton {
                anchors.verticalCenter: parent.verticalCenter
                width: 72
                height: 72
                iconSize: 44
                iconName: CastState.paused ? "play" : "pause"
                Accessible.name: CastState.paused ? "播放" : "暂停"
                onTapped: CastState.togglePause()
            }
            RemoteButton {
                anchors.verticalCenter: parent.verticalCenter
                iconName: "forward-10"
                Accessible.name: "前进10秒"
                enabled: pad.canSeek
                onTapped: pad.skipForward()
            }
        }

        // The progress bar: the whole strip takes drags and taps while the
        // TV has told its duration; a drag seeks once, when it ends.
        Item {
            id: bar
            objectName: "castProgress"
            width: parent.width
            height: 32
            enabled: pad.canSeek
            Accessible.role: Accessible.Slider
            Accessible.name: "电视进度"
            Accessible.onIncreaseAction: pad.skipForward()
            Accessible.onDecreaseAction: pad.skipBack()

            Rectangle {
                id: track
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 7
                radius: 3.5
                color: Theme.remoteTrack
                Rectangle {
                    width: parent.width * pad.fraction
                    height: parent.height
                    radius: parent.radius
                    color: Theme.remoteForeground
                }
            }
            Rectangle {
                id: knob
                anchors.verticalCenter: parent.verticalCenter
                x: Math.max(0, Math.min(pad.fraction * (bar.width - width), bar.width - width))
                width: 18
                height: 18
                radius: 9
                color: Theme.remoteForeground
                border.color: Theme.remoteKnobEdge
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                property real pressX: 0
                onPressed: mouse => pressX = mouse.x
                onPositionChanged: mouse => {
                    if (pad.dragging)
                        pad.moveDrag(mouse.x, bar.width)
                    else if (Math.abs(mouse.x - pressX) >= 4)
                        pad.startDrag(pressX, bar.width)
                }
                onReleased: mouse => {
                    if (pad.dragging)
                        pad.endDrag()
                    else
                        pad.tapBar(mouse.x, bar.width)
                }
                onCanceled: if (pad.dragging) pad.endDrag()
            }
        }

        Item {
            id: times
            width: parent.width
            height: 18
            Text {
                anchors.left: parent.left
                text: pad.positionText
                color: Theme.remoteSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                anchors.right: parent.right
                text: pad.durationText
                color: Theme.remoteSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            id: bottomRow
            width: parent.width
            height: 40
            BottomAction {
                anchors.left: parent.left
                label: "选集"
                active: pad.canPickEpisode
                onTapped: episodeSheet.open()
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                BottomAction {
                    label: "上一集"
                    active: pad.hasPrevious
                    onTapped: pad.previous()
                }
                BottomAction {
                    label: "下一集"
                    active: pad.hasNext
                    onTapped: pad.next()
                }
            }
        }
    }

    // The episodes, sixty percent of the page high, from the bottom.
    PageSheet {
        id: episodeSheet
        objectName: "episodeSheet"
        title: "选集"
        sheetHeight: remote.height * 0.6

        Text {
            id: episodeHeading
            x: 20
            y: 16
            text: "选集（" + CastState.episodeTitles.length + "）"
            color: Theme.remoteForeground
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ListView {
            anchors.top: episodeHeading.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            model: CastState.episodeTitles
            delegate: Item {
                id: episodeRow
                required property string modelData
                required property int index
                readonly property bool isCurrent: index === CastState.index
                width: ListView.view.width
                height: 48
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Accessible.selectable: true
                Accessible.selected: isCurrent
                Accessible.onPressAction: episodeRow.choose()
                function choose(): void {
                    episodeSheet.close()
                    CastState.playIndex(episodeRow.index)
                }
                Text {
                    anchors.left: parent.left
                    anchors.right: playMark.left
                    anchors.leftMargin: 20
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: episodeRow.modelData
                    color: episodeRow.isCurrent ? Theme.accent : Theme.remoteForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadSize
                    font.bold: episodeRow.isCurrent
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Icon {
                    id: playMark
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    visible: episodeRow.isCurrent
                    name: "play-outline"
                    color: Theme.accent
                    size: 16
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: episodeRow.choose()
                }
            }
        }
    }

    // An icon button of the remote, dimmed when not enabled.
    component RemoteButton: RoundIconButton {
        width: 48
        height: 48
        iconSize: 28
        tint: enabled ? Theme.remoteForeground : Theme.remoteDimmed
    }

    // One third of the settings panel: a caption above a value.
    component SegmentItem: Item {
        id: segment
        property string caption
        property string value
        signal tapped

        width: parent.width / 3
        height: parent.height
        Accessible.role: Accessible.Button
        Accessible.name: caption + " " + value
        Accessible.onPressAction: tapped()

        Rectangle {
            anchors.fill: parent
            anchors.margins: 4
            radius: 10
            color: Theme.remoteForeground
            opacity: segmentTap.pressed ? 0.08 : 0
        }
        Column {
            anchors.centerIn: parent
            spacing: 2
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: segment.caption
                color: Theme.remoteSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: segment.value
                color: Theme.remoteForeground
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
            }
        }
        MouseArea {
            id: segmentTap
            anchors.fill: parent
            onClicked: segment.tapped()
        }
    }

    // A text button of the bottom row: white with an action, else dimmed and inert.
    component BottomAction: Item {
        id: action
        property string label
        property bool active
        signal tapped

        width: actionText.implicitWidth + 24
        height: 40
        enabled: active
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: if (enabled) tapped()

        Text {
            id: actionText
            anchors.centerIn: parent
            text: action.label
            color: action.enabled ? Theme.remoteForeground : Theme.remoteDimmed
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadSize
        }
        MouseArea {
            anchors.fill: parent
            onClicked: action.tapped()
        }
    }

    // A dark sheet rising from the bottom of this page, over a dimmed page; a
    // tap beside it closes it. It stays inside the page, under any layer.
    component PageSheet: Item {
        id: pageSheet
        property real sheetHeight: 300
        property bool showing: false
        property string title
        default property alias content: panelContent.data

        function open(): void {
            showing = true
        }
        function close(): void {
            showing = false
        }

        anchors.fill: parent
        visible: showing
        z: 10

        Rectangle {
            anchors.fill: parent
            color: Theme.remoteScrim
        }
        MouseArea {
            anchors.fill: parent
            onClicked: pageSheet.close()
        }
        Rectangle {
            y: parent.height - height
            width: parent.width
            height: pageSheet.sheetHeight
            radius: 14
            color: Theme.remotePanel
            Accessible.role: Accessible.Dialog
            Accessible.name: pageSheet.title
            // Presses on the sheet are its own.
            MouseArea {
                anchors.fill: parent
            }
            Item {
                id: panelContent
                anchors.fill: parent
            }
        }
    }
}
