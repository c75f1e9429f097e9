import QtQuick
import QtQuick.Controls
import Quillo

// The curated videos whose titles contain the typed text.
Rectangle {
    property alias query: search.query

    color: Theme.background
    Accessible.role: Accessible.Pane
    Accessible.name: "搜索结果"

    SearchController {
        id: search
    }

    VideoGrid {
        anchors.fill: parent
        model: search.results
        visible: search.message === "" && !search.loading
        onVideoTapped: bvid => Navigator.push("PlayerPage", { "bvid": bvid })
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: search.loading
        visible: running
        Accessible.name: "正在加载"
    }
    Text {
        anchors.centerIn: parent
        width: parent.width - 48
        visible: text !== ""
        text: search.message
        color: Theme.secondaryLabel
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
