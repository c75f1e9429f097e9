import QtQuick
import Quillo

// One end of the bedtime window: its clock time between an earlier and a
// later button, each a quarter of an hour.
ListRow {
    id: row

    property string time
    signal moved(int steps)

    // A group, so that screen readers reach the buttons inside.
    Accessible.role: Accessible.Grouping
    Accessible.name: row.title + " " + row.time

    Row {
        RoundIconButton {
            iconName: "minus-circle"
            Accessible.name: row.title + "提前 15 分钟"
            onTapped: row.moved(-1)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            horizontalAlignment: Text.AlignHCenter
            text: row.time
            font.pixelSize: 17
            color: Theme.label
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RoundIconButton {
            iconName: "plus-circle"
            Accessible.name: row.title + "推后 15 分钟"
            onTapped: row.moved(1)
        }
    }
}
