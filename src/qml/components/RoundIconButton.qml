import QtQuick
import QtQuick.Controls
import Quillo

// A borderless icon button; shows a small spinner instead while busy.
Item {
    id: button

    property string iconName
    property bool busy: false
    signal tapped

    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.onPressAction: button.tapped()

    Icon {
        anchors.centerIn: parent
        name: button.iconName
        size: 26
        color: Theme.accent
        visible: !button.busy
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: 22
        height: 22
        running: button.busy
        visible: running
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
