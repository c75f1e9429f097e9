import QtQuick
import QtQuick.Controls
import Quillo

// A borderless text button in the accent colour.
Button {
    id: control

    flat: true
    font.pixelSize: 16
    Accessible.name: text
    Accessible.onPressAction: control.clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.down ? Qt.darker(Theme.accent, 1.3) : Theme.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {}
}
