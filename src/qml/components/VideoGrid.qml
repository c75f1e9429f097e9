pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// The one grid geometry: tiles at most 320 wide, a page margin apart, 1.28
// wide per high, the page margin on three sides and the floating clearance at
// the bottom.
GridView {
    id: grid

    signal videoTapped(string bvid)

    readonly property int margin: Theme.pageMargin
    readonly property int columns: Math.max(1, Math.ceil((width - 2 * margin + margin) / (320 + margin)))
    readonly property real tileWidth: (width - 2 * margin - margin * (columns - 1)) / columns

    leftMargin: margin
    rightMargin: 0
    topMargin: margin
    bottomMargin: Theme.floatingClearance
    cellWidth: tileWidth + margin
    cellHeight: tileWidth / 1.28 + margin
    reuseItems: true
    // Nothing is "current": the view must not scroll the header away.
    currentIndex: -1
    highlightFollowsCurrentItem: false
    clip: true
    Accessible.role: Accessible.List

    delegate: Item {
        id: cell
        required property string bvid
        required property string title
        required property string cover
        required property string duration

        width: grid.cellWidth
        height: grid.cellHeight

        VideoCard {
            width: grid.tileWidth
            height: grid.tileWidth / 1.28
            title: cell.title
            cover: cell.cover
            duration: cell.duration
            onTapped: grid.videoTapped(cell.bvid)
        }
    }
}
