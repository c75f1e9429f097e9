import QtQuick
import QtQuick.Controls
import Quillo

// A borderless icon button; shows a small spinner instead while busy. Not
// enabled, it takes no presses, from a pointer or a screen reader.
Item {
    id: button

    property string iconName
    property bool busy: false
    property color tint: Theme.accent
    property real iconSize: 26
    // A light disc under the pointer, for buttons over a picture.
    property bool highlightsHover: false
    signal tapped

    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.onPressAction: if (button.enabled) button.tapped()

    Rectangle {
        anchors.fill: parent
        visible: button.highlightsHover
        radius: width / 2
        color: "white"
        opacity: tap.containsMouse ? 0.18 : 0
    }
    Icon {
        anchors.centerIn: parent
        name: button.iconName
        size: button.iconSize
        color: button.tint
        visible: !button.busy
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: 22
        height: 22
        running: button.busy
        visible: running
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        hoverEnabled: button.highlightsHover
        onClicked: button.tapped()
    }
}
