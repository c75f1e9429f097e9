pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects

// Frosted glass: what lies behind (the backdrop) shows through, blurred.
// Whatever scrolls underneath redraws it on every frame, so the blur is
// cheap: the backdrop behind the glass is captured with mipmaps, averaged
// down to one pixel per `cell` square, and stretched back smoothly, which
// blurs about as strongly as a Gaussian of the cell's size. Only that tiny
// picture goes through the rounded outline; the fill and the rim draw their
// own rounded shapes.
Item {
    id: glass

    // The content this glass floats over.
    property Item backdrop
    property real radius: height / 2
    default property alias content: inner.data

    readonly property int cell: 28

    RectangularGlow {
        anchors.fill: parent
        anchors.topMargin: 4
        glowRadius: 14
        spread: 0.1
        cornerRadius: glass.radius + glowRadius
        color: "#1F000000"
    }

    ShaderEffectSource {
        id: behind
        width: glass.width
        height: glass.height
        visible: false
        mipmap: true
        sourceItem: glass.backdrop
        // Re-evaluated when the glass moves or either item resizes.
        sourceRect: {
            if (!glass.backdrop)
                return Qt.rect(0, 0, 0, 0)
            glass.x; glass.y; glass.width; glass.height; glass.backdrop.width; glass.backdrop.height
            return glass.mapToItem(glass.backdrop, 0, 0, glass.width, glass.height)
        }
    }
    Item {
        id: averaged
        width: Math.max(1, Math.round(glass.width / glass.cell))
        height: Math.max(1, Math.round(glass.height / glass.cell))
        visible: false
        layer.enabled: true
        layer.smooth: true
        ShaderEffect {
            anchors.fill: parent
            property variant source: behind
        }
    }
    Rectangle {
        id: outline
        anchors.fill: parent
        radius: glass.radius
        visible: false
        layer.enabled: true
    }
    OpacityMask {
        anchors.fill: parent
        source: averaged
        maskSource: outline
        visible: glass.backdrop !== null
    }

    Rectangle {
        anchors.fill: parent
        radius: glass.radius
        color: "#BFF8F8FA"
        border.width: 1
        border.color: "#99FFFFFF"
    }

    Item {
        id: inner
        anchors.fill: parent
    }
}
