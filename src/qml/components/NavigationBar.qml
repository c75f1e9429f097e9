import QtQuick
import Quillo

// The bar at the top of a pushed page: a back button and the page's title.
Rectangle {
    id: bar

    property string title
    property string backText
    signal back

    implicitHeight: 48
    color: Theme.background

    Item {
        id: backButton
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: backRow.implicitWidth + 20
        Accessible.role: Accessible.Button
        Accessible.name: bar.backText
        Accessible.onPressAction: bar.back()

        Row {
            id: backRow
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            opacity: backTap.pressed ? 0.4 : 1

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-left"
                size: 20
                color: Theme.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: bar.backText
                font.pixelSize: 17
                color: Theme.accent
            }
        }
        MouseArea {
            id: backTap
            anchors.fill: parent
            onClicked: bar.back()
        }
    }

    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * backButton.width)
        text: bar.title
        font.pixelSize: 17
        font.bold: true
        color: Theme.label
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
