import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo

// The last page of the login screen: the code to scan and its state.
Flickable {
    id: qrStep

    required property LoginController login

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(24, (qrStep.height - implicitHeight) / 2)
        spacing: 12

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Quillo"
            font.pixelSize: 34
            font.bold: true
            color: Theme.label
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "登录哔哩哔哩账号"
            font.pixelSize: 15
            color: Theme.secondaryLabel
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            id: square
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            width: 240
            height: 240
            radius: 16
            color: "white"
            Accessible.role: Accessible.Button
            Accessible.name: qrStep.login.retry ? "刷新二维码" : "登录二维码"
            Accessible.onPressAction: qrStep.login.tapCode()

            BusyIndicator {
                anchors.centerIn: parent
                running: qrStep.login.qrUrl === ""
                visible: running
                Accessible.name: "正在获取二维码"
            }
            QrCodeItem {
                id: code
                anchors.fill: parent
                anchors.margins: 12
                text: qrStep.login.qrUrl
                visible: text !== ""
                Accessible.role: Accessible.Graphic
                Accessible.name: "登录二维码"
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Qt.rgba(1, 1, 1, 0.8)
                visible: qrStep.login.retry && code.visible
                Icon {
                    anchors.centerIn: parent
                    name: "refresh"
                    size: 44
                    color: Theme.accent
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: qrStep.login.tapCode()
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            text: qrStep.login.status
            font.pixelSize: 14
            color: Theme.secondaryLabel
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
