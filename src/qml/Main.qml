import QtQuick
import QtQuick.Controls
import Quillo

ApplicationWindow {
    id: window

    // Set by start-up once the window is shown; only then are the screens built.
    property bool started: false

    width: 1100
    height: 720
    minimumWidth: 480
    minimumHeight: 360
    visible: false
    title: "Quillo"
    color: Theme.background
    font.family: Theme.fontFamily
    // The light look whatever the system's palette: every role the controls
    // read is set here, so none falls back to a dark system colour.
    palette {
        window: Theme.background
        windowText: Theme.label
        base: Theme.card
        alternateBase: Theme.background
        text: Theme.label
        placeholderText: Theme.secondaryLabel
        button: Theme.fill
        buttonText: Theme.label
        brightText: "#FFFFFF"
        light: "#FFFFFF"
        midlight: "#F2F2F7"
        mid: "#C7C7CC"
        dark: "#8E8E93"
        shadow: "#000000"
        highlight: Theme.accent
        highlightedText: "#FFFFFF"
        link: Theme.accent
        linkVisited: "#5856D6"
        toolTipBase: Theme.card
        toolTipText: Theme.label

        disabled {
            windowText: Theme.secondaryLabel
            text: Theme.secondaryLabel
            buttonText: Theme.secondaryLabel
        }
    }

    Loader {
        anchors.fill: parent
        active: window.started
        sourceComponent: PebbleApp {}
    }

    // Without the system frame the edges resize the window themselves.
    Repeater {
        model: [
            { edges: Qt.LeftEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.RightEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.TopEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.BottomEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.LeftEdge | Qt.TopEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.BottomEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.TopEdge, cursor: Qt.SizeBDiagCursor },
            { edges: Qt.LeftEdge | Qt.BottomEdge, cursor: Qt.SizeBDiagCursor }
        ]
        MouseArea {
            required property var modelData
            readonly property int grip: 5
            readonly property bool atLeft: modelData.edges & Qt.LeftEdge
            readonly property bool atRight: modelData.edges & Qt.RightEdge
            readonly property bool atTop: modelData.edges & Qt.TopEdge
            readonly property bool atBottom: modelData.edges & Qt.BottomEdge

            // The window through the attached property: a delegate does not
            // reach the file's ids, as Loader on Qt 6.4 keeps this file from
            // binding its components.
            x: atRight ? Window.width - grip : 0
            y: atBottom ? Window.height - grip : 0
            width: atLeft || atRight ? grip : Window.width
            height: atTop || atBottom ? grip : Window.height
            visible: Window.window !== null && Window.window.visibility === Window.Windowed
            cursorShape: modelData.cursor
            onPressed: Window.window.startSystemResize(modelData.edges)
        }
    }
}
