pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// One curated video: cover with its duration, and a two-line title.
//
// A grid scrolls dozens of these, and a software renderer pays for every
// pixel that blends, so the card is square and opaque, cover included, and
// only its four corners are rounded, by small caps drawn over them in the
// page's colour. The caps and the shadow are pictures made together, on
// Theme.background (images/, made with ImageMagick):
//   card-shadow.png: convert -size 64x64 xc:none -fill black -draw "roundrectangle 8,8 55,55 12,12"
//     -channel RGBA -blur 0x4 -channel A -evaluate multiply 0.078 +channel PNG32:card-shadow.png
//   card-corner-top.png, card-corner-bottom.png: that shadow 3 px lower on #F2F2F7, the 12 px corner
//     squares of the 48 px card at 8,8 and 8,44, less a circle of radius 12 around the corner's centre.
Item {
    id: card

    property string title
    property string cover
    property string duration
    signal tapped

    // Two lines of 14 px title and their margins, under the cover.
    readonly property real titleHeight: 14 * 2.7 + 16

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: duration
    Accessible.onPressAction: card.tapped()

    // A soft shadow, a little lower than the card; hidden under the card
    // but at its rim.
    BorderImage {
        anchors.fill: parent
        anchors.margins: -8
        anchors.topMargin: -5
        source: "card-shadow.png"
        border { left: 24; top: 24; right: 24; bottom: 24 }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.card
    }

    // Light grey until the picture is in.
    Rectangle {
        anchors.fill: picture
        color: Theme.fill
        visible: picture.status !== Image.Ready
    }
    Image {
        id: picture
        width: parent.width
        height: parent.height - card.titleHeight
        source: card.cover
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        // Decoded at the size shown, not at the file's size.
        sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
    }
    Icon {
        anchors.centerIn: picture
        name: "play-outline"
        size: 36
        color: Theme.secondaryLabel
        visible: picture.status === Image.Error || picture.status === Image.Null
    }
    Rectangle {
        anchors.right: picture.right
        anchors.bottom: picture.bottom
        anchors.margins: 6
        width: badge.implicitWidth + 10
        height: badge.implicitHeight + 4
        radius: 5
        color: "#99000000"
        Text {
            id: badge
            anchors.centerIn: parent
            text: card.duration
            color: "white"
            font.pixelSize: 11
        }
    }

    Text {
        anchors.fill: parent
        anchors.topMargin: picture.height + 8
        anchors.margins: 8
        text: card.title
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.label
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        verticalAlignment: Text.AlignTop
    }

    Repeater {
        model: [{ top: true, right: false }, { top: true, right: true },
                { top: false, right: false }, { top: false, right: true }]
        Image {
            required property var modelData
            x: modelData.right ? card.width - width : 0
            y: modelData.top ? 0 : card.height - height
            source: modelData.top ? "card-corner-top.png" : "card-corner-bottom.png"
            mirror: modelData.right
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: card.tapped()
    }
}
