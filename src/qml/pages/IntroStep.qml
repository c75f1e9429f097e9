import QtQuick
import QtQuick.Layouts
import Quillo

// One intro page of the login screen.
Item {
    id: step

    property string iconName
    property string title
    property string body

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 112
            height: 112
            radius: 56
            color: Qt.rgba(0, 0.478, 1, 0.12)
            Icon {
                anchors.centerIn: parent
                name: step.iconName
                size: 52
                color: Theme.accent
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: step.title
            font.pixelSize: 24
            font.bold: true
            color: Theme.label
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: step.body
            font.pixelSize: 15
            lineHeight: 1.3
            color: Theme.secondaryLabel
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
