import QtQuick
import QtQuick.Controls
import Quillo

// The app's prominent action button.
Button {
    id: control

    implicitHeight: 48
    font.pixelSize: 16
    font.bold: true
    Accessible.name: text
    Accessible.onPressAction: control.clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: Theme.cardRadius
        color: control.down ? Qt.darker(Theme.accent, 1.15) : Theme.accent
    }
}
