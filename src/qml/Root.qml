pragma ComponentBehavior: Bound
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
        MainShell {
            onLogout: gate.onLogout()
        }
    }
}
