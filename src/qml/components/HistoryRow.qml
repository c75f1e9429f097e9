import QtQuick
import QtQuick.Layouts
import Quillo

// One watched video: thumbnail with progress, titles and where it stopped.
Rectangle {
    id: rowItem

    required property string title
    // Empty when it repeats the title.
    required property string epTitle
    required property string cover
    required property string status
    // 0 … 1
    required property real progress
    signal tapped

    implicitHeight: 88
    radius: Theme.cardRadius
    color: Theme.card
    Accessible.role: Accessible.Button
    Accessible.name: title + (epTitle ? "，" + epTitle : "") + "，" + status
    Accessible.onPressAction: rowItem.tapped()

    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 12

        Rectangle {
            Layout.preferredHeight: parent.height
            Layout.preferredWidth: parent.height * 16 / 9
            radius: 6
            color: Theme.fill
            clip: true
            Image {
                anchors.fill: parent
                source: rowItem.cover
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
            }
            Rectangle {
                id: track
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 3
                color: "#66000000"
                Rectangle {
                    width: track.width * rowItem.progress
                    height: parent.height
                    color: Theme.accent
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: rowItem.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.label
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: rowItem.epTitle
                font.pixelSize: 13
                color: Theme.secondaryLabel
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: rowItem.status
                font.pixelSize: 12
                color: Theme.secondaryLabel
            }
        }

        Icon {
            name: "chevron-right"
            size: 16
            color: Theme.separator
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: rowItem.tapped()
    }
}
