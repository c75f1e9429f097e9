import QtQuick

// One layer over the screen area below the title bar, opened and closed by
// Navigator. It takes every press, wheel turn and hover in that area, so
// nothing beneath can be reached, and dims what lies beneath unless told not
// to. Its content follows `shown`, which runs from 0 (out) to 1 (in).
FocusScope {
    id: layer

    property real shown: 0
    property bool dims: true
    property int enterDuration: 220
    property int exitDuration: 180
    // The last open() or close() asked for, whether or not it has finished.
    readonly property bool showing: motion.to === 1
    // Set by leave().
    property bool leaving: false
    signal opened
    signal closed
    signal outsidePressed
    signal escapePressed

    function open(): void {
        run(1, enterDuration, Easing.OutCubic)
    }
    function close(): void {
        run(0, exitDuration, Easing.InCubic)
    }
    // Closes it for good: once it has left, it takes itself off the screen,
    // and whoever made it releases it then.
    function leave(): void {
        leaving = true
        close()
    }
    function run(to: real, duration: int, easing: int): void {
        motion.stop()
        motion.to = to
        motion.duration = duration
        motion.easing.type = easing
        motion.start()
    }

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    Keys.onEscapePressed: layer.escapePressed()

    NumberAnimation {
        id: motion
        target: layer
        property: "shown"
        to: 0
        onFinished: {
            if (to === 1) {
                layer.opened()
                return
            }
            layer.closed()
            if (layer.leaving)
                layer.parent = null
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: layer.dims
        color: "#66000000"
        opacity: layer.shown
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onPressed: layer.outsidePressed()
        onWheel: wheel => wheel.accepted = true
    }
}
