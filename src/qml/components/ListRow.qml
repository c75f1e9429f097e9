import QtQuick
import Quillo

// One row of a grouped section: leading icon, title, trailing detail text and
// an optional chevron. A row with `tappable` reacts to taps.
Item {
    id: row

    property string iconName
    property color iconColor: Theme.accent
    property string title
    property color titleColor: Theme.label
    property string detail
    property bool chevron: false
    property bool tappable: false
    property bool topSeparator: false
    // Anything placed at the trailing end instead of detail and chevron.
    default property alias trailing: trailingSlot.data
    signal clicked

    width: parent ? parent.width : implicitWidth
    implicitHeight: 48
    Accessible.role: row.tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: row.detail !== "" ? row.title + "，" + row.detail : row.title
    Accessible.onPressAction: if (row.tappable) row.clicked()

    Rectangle {
        anchors.fill: parent
        color: tap.pressed ? Theme.fill : "transparent"
    }
    // A mouse area rather than a tap handler: handlers see presses even
    // through a modal dialog above the row.
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: row.tappable
        onClicked: row.clicked()
    }

    Rectangle {
        visible: row.topSeparator
        anchors.top: parent.top
        anchors.left: titleText.left
        anchors.right: parent.right
        height: 0.5
        color: Theme.separator
    }

    Icon {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        visible: row.iconName !== ""
        name: row.iconName
        size: 22
        color: row.iconColor
    }

    Text {
        id: titleText
        anchors.left: leading.visible ? leading.right : parent.left
        anchors.leftMargin: leading.visible ? 12 : 16
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, row.width - x - 48)
        text: row.title
        font.pixelSize: 16
        color: row.titleColor
        elide: Text.ElideRight
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, row.width - titleText.x - titleText.width - 64))
            visible: row.detail !== ""
            text: row.detail
            font.pixelSize: 16
            color: Theme.secondaryLabel
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            id: trailingSlot
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.chevron
            name: "chevron-right"
            size: 14
            color: Theme.separator
        }
    }

}
