pragma ComponentBehavior: Bound
import QtQuick
import Quillo

// Covers the application while screen time holds a lock: a rest break with
// its countdown, the end of the day's watching, or bedtime. It slides up over every
// page, the guide and any dialog open before it, and nobody can leave it:
// screen time removes it, and the parent's PIN lifts the lock early. Back,
// Escape and every press end in the layer beneath this page's content.
ModalLayer {
    id: layer

    // The screen time that shows this page.
    property ScreenTime screenTime

    dims: false
    enterDuration: 300
    exitDuration: 250

    LockPageController {
        id: lock
        screenTime: layer.screenTime
    }

    Rectangle {
        width: parent.width
        height: parent.height
        y: (1 - layer.shown) * height
        gradient: Gradient {
            GradientStop { position: 0; color: "#0B1430" }
            GradientStop { position: 1; color: "#1A2550" }
        }
        Accessible.role: Accessible.Pane
        Accessible.name: lock.title

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 16

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 104
                height: 104
                radius: width / 2
                color: "#1FFFFFFF"
                Icon {
                    anchors.centerIn: parent
                    name: "moon-zzz"
                    size: 56
                    color: "#FFD60A"
                }
            }

            Text {
                width: parent.width
                text: lock.title
                font.pixelSize: 30
                font.bold: true
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                width: parent.width
                text: lock.message
                font.pixelSize: 17
                lineHeight: 1.3
                color: "#B3FFFFFF"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Column {
                width: parent.width
                visible: lock.countsDown
                topPadding: 8
                spacing: 4

                // Every character in a cell as wide as the widest digit, so the
                // countdown does not jitter as it runs.
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: lock.countdown

                    Repeater {
                        model: lock.countdown.split("")
                        Text {
                            required property string modelData
                            width: modelData === ":" ? implicitWidth : digits.widest
                            text: modelData
                            font: digits.font
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
                Text {
                    width: parent.width
                    text: "倒计时结束自动继续"
                    font.pixelSize: 14
                    color: "#B3FFFFFF"
                    horizontalAlignment: Text.AlignHCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Item {
                width: parent.width
                height: 48

                Text {
                    id: unlockText
                    anchors.centerIn: parent
                    text: "家长解锁"
                    font.pixelSize: 15
                    color: unlockTap.pressed ? "#66FFFFFF" : "#99FFFFFF"
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: lock.parentUnlock()

                    MouseArea {
                        id: unlockTap
                        anchors.fill: parent
                        anchors.margins: -12
                        onClicked: lock.parentUnlock()
                    }
                }
            }
        }

        FontMetrics {
            id: digits
            font.family: Theme.fontFamily
            font.pixelSize: 64
            font.bold: true
            readonly property real widest: {
                font // re-measured if the font changes
                let widest = 0
                for (let d = 0; d < 10; ++d)
                    widest = Math.max(widest, advanceWidth(String(d)))
                return widest
            }
        }
    }
}
