import QtQuick
import Qt5Compat.GraphicalEffects
import Quillo

// A one-colour icon from icons/, tinted to `color`.
Item {
    id: icon

    property string name
    property color color: Theme.label
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Image {
        id: shape
        anchors.fill: parent
        source: icon.name ? "icons/" + icon.name + ".svg" : ""
        sourceSize.width: Math.round(icon.size * 2)
        sourceSize.height: Math.round(icon.size * 2)
        visible: false
    }

    ColorOverlay {
        anchors.fill: shape
        source: shape
        color: icon.color
    }
}
