import QtQuick

// 2,000 plain rectangles in the grid geometry of Quillo's home tab at this
// window size: below a 34 px title strip, four columns of 255 × 199 tiles
// 16 px apart.
Window {
    width: 1100
    height: 720
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "#F2F2F7"
    title: "Quillo bench"

    GridView {
        y: 34
        width: parent.width
        height: parent.height - y
        leftMargin: 16
        topMargin: 16
        bottomMargin: 110
        cellWidth: 255 + 16
        cellHeight: 199 + 16
        clip: true
        model: 2000
        delegate: Rectangle {
            width: 255
            height: 199
            color: "white"
        }
    }
}
