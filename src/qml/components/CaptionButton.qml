import QtQuick
import Quillo

// One of the three window buttons at the right end of the title bar.
Rectangle {
    id: button

    property string iconName
    property real iconSize: 14
    property color hoverBackground: "#14000000"
    property color hoverIconColor: Theme.label
    property alias hovered: hover.hovered
    signal tapped

    implicitWidth: 46
    color: hovered ? hoverBackground : "transparent"
    Accessible.role: Accessible.Button
    Accessible.onPressAction: button.tapped()

    Icon {
        anchors.centerIn: parent
        name: button.iconName
        size: button.iconSize
        color: button.hovered ? button.hoverIconColor : Theme.label
    }

    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
