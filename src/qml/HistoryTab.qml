import QtQuick
import Quillo

// Watched videos; the list arrives with the watch history.
Rectangle {
    color: Theme.background
    Accessible.role: Accessible.Pane
    Accessible.name: "历史"
}
