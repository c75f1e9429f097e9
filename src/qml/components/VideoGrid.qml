import QtQuick
import Quillo

// The one grid geometry: tiles at most 320 wide, 16 apart, 1.28 wide per high,
// insets 16 on three sides and 110 at the bottom under the floating controls.
GridView {
    id: grid

    signal videoTapped(string bvid)

    readonly property int columns: Math.max(1, Math.ceil((width - 32 + 16) / (320 + 16)))
    readonly property real tileWidth: (width - 32 - 16 * (columns - 1)) / columns

    leftMargin: 16
    rightMargin: 0
    topMargin: 16
    bottomMargin: 110
    cellWidth: tileWidth + 16
    cellHeight: tileWidth / 1.28 + 16
    reuseItems: true
    // Nothing is "current": the view must not scroll the header away.
    currentIndex: -1
    highlightFollowsCurrentItem: false
    clip: true
    Accessible.role: Accessible.List

    delegate: Item {
        required property string bvid
        required property string title
        required property string cover
        required property string duration

        width: grid.cellWidth
        height: grid.cellHeight

        VideoCard {
            width: grid.tileWidth
            height: grid.tileWidth / 1.28
            title: parent.title
            cover: parent.cover
            duration: parent.duration
            onTapped: grid.videoTapped(parent.bvid)
        }
    }
}
