#include "app/Startup.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return Startup::run(app);
}
