import QtQuick
import QtQuick.Layouts
import Quillo

// Shown while the preset folders stand in for the parent's own.
Rectangle {
    id: banner

    signal exit

    implicitHeight: 48
    radius: Theme.cardRadius
    color: Qt.rgba(1, 0.584, 0, 0.14)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 8
        Icon {
            name: "sparkles"
            size: 20
            color: "#FF9500"
        }
        Text {
            Layout.fillWidth: true
            text: "正在体验预设内容"
            font.pixelSize: 14
            color: Theme.label
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        PlainTextButton {
            text: "退出体验"
            font.pixelSize: 14
            onClicked: banner.exit()
        }
    }
}
