import QtQuick
import Quillo

// An inset group of list rows on a white card, with an optional header above
// and footer below. Rows after the first get a separator line.
Column {
    id: section

    property string header
    property string footer
    default property alias rows: card.data

    spacing: 6

    Text {
        x: 16
        width: section.width - 32
        visible: section.header !== ""
        text: section.header
        font.pixelSize: 13
        color: Theme.secondaryLabel
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        width: section.width
        height: card.height
        radius: 10
        color: Theme.card
        clip: true

        Column {
            id: card
            width: parent.width
            onPositioningComplete: {
                let first = true
                for (let i = 0; i < children.length; ++i) {
                    const row = children[i]
                    if (row.topSeparator === undefined || !row.visible)
                        continue
                    row.topSeparator = !first
                    first = false
                }
            }
        }
    }

    Text {
        x: 16
        width: section.width - 32
        visible: section.footer !== ""
        text: section.footer
        font.pixelSize: 13
        color: Theme.secondaryLabel
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
