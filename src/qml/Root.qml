import QtQuick
import Quillo

// The gate between the login page and the main shell.
Item {
    id: root

    RootController {
        id: gate
    }

    Loader {
        anchors.fill: parent
        sourceComponent: gate.state === RootController.LoggedIn ? mainShell
                       : gate.state === RootController.LoggedOut ? loginPage
                       : loading
    }

    // Loader on Qt 6.4 refuses bound components (pragma ComponentBehavior), so
    // the components below reach this file's ids through their context, which
    // the linter cannot follow.
    // qmllint disable unqualified
    Component {
        id: loading
        LoadingView {}
    }
    Component {
        id: loginPage
        LoginPage {
            onLoggedIn: gate.onLoggedIn()
        }
    }
    Component {
        id: mainShell
        MainShell {}
    }
    // qmllint enable unqualified
}
