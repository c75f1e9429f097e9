#include "app/Startup.h"

#include <QGuiApplication>
#include <QIcon>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The desktop entry and the icon installed under the same id: the task
    // bar shows Quillo's name and icon for its window.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLO_APP_ID));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(QUILLO_APP_ID)));
    return Startup::run(app);
}
