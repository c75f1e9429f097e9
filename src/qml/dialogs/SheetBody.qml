pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// What a sheet shows inside its modal layer: a rounded group of rows rising
// from the bottom as the layer's `shown` runs from 0 to 1, and apart from it
// one emphasized action that cancels.
Item {
    id: body

    required property real shown
    // The sheet's name for screen readers.
    property string title
    property string cancelText: "取消"
    default property alias rows: group.data
    signal cancelled

    x: (parent.width - width) / 2
    y: parent.height - (height + 10) * shown
    width: Math.min(parent.width - 20, 420)
    height: panel.height

    // Takes every press on the sheet, so none counts as a tap beside it.
    MouseArea {
        anchors.fill: parent
    }

    Column {
        id: panel
        width: parent.width
        spacing: 8
        Accessible.role: Accessible.Dialog
        Accessible.name: body.title

        Rectangle {
            width: parent.width
            height: group.height
            radius: 14
            color: "#F7F7F9"
            clip: true

            Column {
                id: group
                width: parent.width
            }
        }

        Rectangle {
            width: parent.width
            height: 56
            radius: 14
            color: "white"
            AlertButton {
                anchors.fill: parent
                radius: parent.radius
                text: body.cancelText
                emphasized: true
                onClicked: body.cancelled()
            }
        }
    }
}
