import QtQuick
import QtQuick.Controls

// Pages side by side, one shown at a time, sliding to the next in 300 ms.
SwipeView {
    clip: true
    Component.onCompleted: {
        contentItem.highlightMoveDuration = 300
        // The view's highlight is never drawn, yet by default it grows to the
        // page's width at 400 px a second: seconds of frames after every start.
        contentItem.highlightResizeVelocity = -1
    }
}
