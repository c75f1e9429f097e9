import QtQuick
import Quillo

// A one-colour icon from icons/, drawn in `color`.
Item {
    id: icon

    property string name
    property color color: Theme.label
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.fill: parent
        source: icon.name ? TintedIcons.address(icon.name, icon.color) : ""
        sourceSize.width: Math.round(icon.size * 2)
        sourceSize.height: Math.round(icon.size * 2)
    }
}
