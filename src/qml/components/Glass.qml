pragma ComponentBehavior: Bound
import QtQuick

// Frosted glass: what lies behind (the backdrop) shows through, blurred.
// Whatever scrolls underneath redraws it on every frame, so the blur is
// cheap: the backdrop behind the glass is captured with mipmaps, averaged
// down to one pixel per `cell` square, and stretched back smoothly, which
// blurs about as strongly as a Gaussian of the cell's size. One shader draws
// that tiny picture inside the rounded outline and the soft shadow around
// it; the fill and the rim are a plain rounded rectangle above.
Item {
    id: glass

    // The content this glass floats over.
    property Item backdrop
    property real radius: height / 2
    default property alias content: inner.data

    readonly property int cell: 28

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
    ShaderEffect {
        readonly property real reach: 14
        readonly property real drop: 4
        readonly property real shadowAlpha: 0.12
        readonly property size area: Qt.size(width, height)
        readonly property real radius: glass.radius
        readonly property variant source: averaged
        x: -reach
        y: -reach
        width: glass.width + 2 * reach
        height: glass.height + 2 * reach
        fragmentShader: "glass.frag.qsb"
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
