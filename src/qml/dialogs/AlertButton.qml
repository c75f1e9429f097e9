import QtQuick
import Quillo

// One action of an alert or an action sheet: the whole cell takes the tap.
Rectangle {
    id: button

    property string text
    property color textColor: Theme.accent
    property bool emphasized: false
    signal clicked

    implicitHeight: 44
    color: tap.pressed ? "#E0E0E5" : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: button.text
    Accessible.onPressAction: button.clicked()

    Text {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        text: button.text
        font.pixelSize: 17
        font.bold: button.emphasized
        color: button.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
