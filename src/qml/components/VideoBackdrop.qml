pragma ComponentBehavior: Bound
import QtQuick

// A page's background with a hole where the video is: the picture is drawn
// under the whole scene, so nothing opaque may cover its area.
Item {
    id: backdrop

    property color color: Theme.background
    // The video's area in this item's coordinates; an empty one leaves no hole.
    property rect hole: Qt.rect(0, 0, 0, 0)

    readonly property real holeRight: hole.x + hole.width
    readonly property real holeBottom: hole.y + hole.height

    Rectangle { // above the hole, full width
        color: backdrop.color
        width: backdrop.width
        height: backdrop.hole.width > 0 ? backdrop.hole.y : backdrop.height
    }
    Rectangle { // below the hole, full width
        visible: backdrop.hole.width > 0
        color: backdrop.color
        y: backdrop.holeBottom
        width: backdrop.width
        height: backdrop.height - y
    }
    Rectangle { // left of the hole
        visible: backdrop.hole.width > 0
        color: backdrop.color
        y: backdrop.hole.y
        width: backdrop.hole.x
        height: backdrop.hole.height
    }
    Rectangle { // right of the hole
        visible: backdrop.hole.width > 0
        color: backdrop.color
        x: backdrop.holeRight
        y: backdrop.hole.y
        width: backdrop.width - x
        height: backdrop.hole.height
    }
}
