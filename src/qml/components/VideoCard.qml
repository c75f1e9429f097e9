pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Quillo

// One curated video: cover with its duration, and a two-line title.
Item {
    id: card

    property string title
    property string cover
    property string duration
    signal tapped

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: duration
    Accessible.onPressAction: card.tapped()

    RectangularGlow {
        anchors.fill: body
        anchors.topMargin: 3
        glowRadius: 8
        cornerRadius: body.radius + glowRadius
        color: "#14000000"
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: Theme.cardRadius
        color: Theme.card
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: body.width
                height: body.height
                radius: body.radius
            }
        }

        Rectangle {
            id: coverArea
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: titleBlock.top
            color: Theme.fill

            Image {
                id: picture
                anchors.fill: parent
                source: card.cover
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                // Decoded at the size shown, not at the file's size.
                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
            }
            Icon {
                anchors.centerIn: parent
                name: "play-outline"
                size: 36
                color: Theme.secondaryLabel
                visible: picture.status === Image.Error || picture.status === Image.Null
            }
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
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
        }

        Item {
            id: titleBlock
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: titleText.font.pixelSize * 2.7 + 16

            Text {
                id: titleText
                anchors.fill: parent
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
        }
    }

    MouseArea {

        anchors.fill: parent

        onClicked: card.tapped()

    }
}
