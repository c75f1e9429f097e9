import QtQuick

// A window of Quillo's size and colour, frameless like Quillo's, with one line
// of text in Quillo's font.
Window {
    width: 1100
    height: 720
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "#F2F2F7"
    title: "Quillo bench"

    Text {
        anchors.centerIn: parent
        text: "给孩子的专属小剧场"
        font.family: "Noto Sans CJK SC"
        font.pixelSize: 24
        font.bold: true
    }
}
