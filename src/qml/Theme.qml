pragma Singleton
import QtQuick

// Light only: the system's dark mode is not followed.
QtObject {
    readonly property color accent: "#007AFF"
    readonly property color background: "#F2F2F7"
    readonly property color card: "#FFFFFF"
    readonly property color label: "#000000"
    readonly property color secondaryLabel: "#8A8A8E"
    readonly property color separator: "#D1D1D6"
    readonly property color dotInactive: "#D1D1D6"
    readonly property color destructive: "#FF3B30"
    // Pressed rows, idle chips, and pictures still loading or missing.
    readonly property color fill: "#E5E5EA"
    // Also the application font, set at start-up for texts that name none.
    readonly property string fontFamily: "Noto Sans CJK SC"

    // The inset of a page's content from the page's edges.
    readonly property int pageMargin: 16
    // What the bottom of a tab keeps free under the floating tab bar.
    readonly property int floatingClearance: 110
    readonly property int cardRadius: 12

    // Text sizes, in pixels.
    readonly property int captionSize: 12
    readonly property int footnoteSize: 13
    readonly property int noteSize: 14
    readonly property int subheadSize: 15
    readonly property int bodySize: 17
    readonly property int displaySize: 26

    // The cast remote: light on near-black, as a TV remote would be.
    readonly property color remoteBackground: "#0E0E12"
    // The settings panel and the episode sheet.
    readonly property color remotePanel: "#1C1C22"
    readonly property color remotePill: "#26262C"
    // The pill's edge, and its fill while pressed.
    readonly property color remotePillEdge: "#3A3A40"
    // Texts, icons, the progress and the knob.
    readonly property color remoteForeground: "#FFFFFF"
    readonly property color remoteSecondary: "#8E8E93"
    // Buttons that cannot act now.
    readonly property color remoteDimmed: "#55555C"
    readonly property color remoteTrack: Qt.rgba(1, 1, 1, 0.2)
    readonly property color remoteKnobEdge: "#33000000"
    // Over the remote while its episode sheet is up.
    readonly property color remoteScrim: "#88000000"
}
