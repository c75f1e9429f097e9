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
        sourceSize: Qt.size(icon.size * 2, icon.size * 2)
        visible: false
    }

    ColorOverlay {
        anchors.fill: shape
        source: shape
        color: icon.color
    }
}
