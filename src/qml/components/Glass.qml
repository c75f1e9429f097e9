pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects

// Frosted glass: what lies behind (the backdrop) shows through, blurred.
Item {
    id: glass

    // The content this glass floats over.
    property Item backdrop
    property real radius: height / 2
    default property alias content: inner.data

    RectangularGlow {
        anchors.fill: parent
        anchors.topMargin: 4
        glowRadius: 14
        spread: 0.1
        cornerRadius: glass.radius + glowRadius
        color: "#1F000000"
    }

    Item {
        id: shape
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: shape.width
                height: shape.height
                radius: glass.radius
            }
        }

        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            visible: false
            sourceItem: glass.backdrop
            // Re-evaluated when the glass moves or either item resizes.
            sourceRect: {
                if (!glass.backdrop)
                    return Qt.rect(0, 0, 0, 0)
                glass.x; glass.y; glass.width; glass.height; glass.backdrop.width; glass.backdrop.height
                return glass.mapToItem(glass.backdrop, 0, 0, glass.width, glass.height)
            }
        }
        FastBlur {
            anchors.fill: parent
            source: behind
            radius: 64
            visible: glass.backdrop !== null
        }
        Rectangle {
            anchors.fill: parent
            color: "#BFF8F8FA"
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: glass.radius
        color: "transparent"
        border.width: 1
        border.color: "#99FFFFFF"
    }

    Item {
        id: inner
        anchors.fill: parent
    }
}
