import QtQuick
import QtQuick.Controls
import Quillo

// Everything below the title bar, in two levels. Below: the stack of pages,
// the notices and the guide. Above: the layers that the navigator opens,
// newest on top: modal dialogs and the lock page. The navigator lets only the
// top layer, or with none the pages, take input.
Item {
    id: screens

    // The first page, which never leaves.
    property Component home
    readonly property alias pages: pageLevel
    readonly property alias stack: pageStack
    readonly property alias layerArea: layerLevel

    // Connected by name rather than through Connections, so that the linter
    // checks each signal against the navigator.
    Component.onCompleted: {
        Navigator.attach(screens, pageLevel, layerLevel)
        Navigator.pushRequested.connect(pageStack, pageStack.pushPage)
        Navigator.removeRequested.connect(pageStack, pageStack.removePage)
        Navigator.layerOpenRequested.connect(layerLevel, layerLevel.openLayer)
        Navigator.layerCloseRequested.connect(layerLevel, layerLevel.closeLayer)
    }

    FocusScope {
        id: pageLevel
        anchors.fill: parent
        focus: true

        StackView {
            id: pageStack
            anchors.fill: parent
            focus: true
            enabled: !guide.showing
            initialItem: screens.home
            onDepthChanged: Navigator.setDepth(depth)

            function pushPage(page) {
                push(page)
            }
            // Only this page goes: the pages above it are taken off at once
            // and put back in their order.
            function removePage(page) {
                const index = page.StackView.index
                if (index < 1)
                    return
                if (index === depth - 1) {
                    pop()
                    return
                }
                const above = []
                for (let i = index + 1; i < depth; ++i)
                    above.push(get(i))
                pop(get(index - 1), StackView.Immediate)
                // One by one: pushed together, all but the top one would stay unparented until shown.
                for (const item of above)
                    push(item, {}, StackView.Immediate)
            }
        }

        ToastHost {
            anchors.fill: parent
        }

        // Built when first asked for (after the first login), not at every start.
        Loader {
            id: guide
            readonly property bool showing: item ? (item as GuidePage).showing : false
            anchors.fill: parent
            active: false
            // Loader on Qt 6.4 refuses bound components (pragma
            // ComponentBehavior), so the guide reaches this file's ids through
            // its context, which the linter cannot follow.
            // qmllint disable unqualified
            sourceComponent: GuidePage {
                objectName: "guide"
                // Under a layer the focus stays there; the pages get it back when it goes.
                onShowingChanged: if (pageLevel.enabled)
                                      showing ? forceActiveFocus() : pageStack.forceActiveFocus()
            }
            // qmllint enable unqualified
        }
        Connections {
            target: Guide
            function onOpenRequested() {
                guide.active = true
                const page = guide.item as GuidePage
                page.open()
            }
        }
    }

    Item {
        id: layerLevel
        anchors.fill: parent

        // Untyped: Qt 6.4's qmllint crashes now and then on a parameter
        // typed with a QML type of this module.
        function openLayer(layer) {
            layer.open()
        }
        function closeLayer(layer) {
            layer.leave()
        }
    }
}
