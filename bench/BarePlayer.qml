import QtQuick
import Quillo

// Full screen like the player page's own full-screen mode, with one line of
// text in Quillo's font over the picture.
Window {
    id: window

    required property QtObject player

    Component.onCompleted: showFullScreen()
    color: "black"
    title: "Quillo bench"

    MpvVideoItem {
        anchors.fill: parent
        player: window.player
    }
    Text {
        x: 24
        y: 24
        text: "给孩子的专属小剧场"
        color: "white"
        font.family: "Noto Sans CJK SC"
        font.pixelSize: 24
    }
}
