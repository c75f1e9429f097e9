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
}
