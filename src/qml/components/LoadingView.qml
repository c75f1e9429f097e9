import QtQuick
import QtQuick.Controls
import Quillo

Rectangle {
    color: Theme.background

    BusyIndicator {
        anchors.centerIn: parent
        width: 28
        height: 28
        running: true
        Accessible.name: "正在加载"
    }
}
