// The device picker opening until it lists its first TV: the sheet's
// controller made and started as QML does, its discovery searching on the
// given interface, timed until a device is listed (its description read).
// Runs inside the control point's network namespace, where the link to the
// TV is the only way out.
//
// usage: picker_discovery INTERFACE
// prints "sample <ms>" and "device <name>".
#include "cast/CastSession.h"
#include "history/WatchHistory.h"
#include "service/BiliClient.h"
#include "ui/CastSheetController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(app.arguments().value(1));
    if (!interface.isValid())
        qFatal("usage: picker_discovery INTERFACE (an interface of this namespace)");
    // The session the picker consults; the app has it long before the picker opens.
    BiliClient client(ServiceEndpoints::at(QUrl(QStringLiteral("http://127.0.0.1:9/"))));
    WatchHistory history;
    CastSession session(client, history);

    QElapsedTimer timer;
    timer.start();
    CastSheetController sheet(session, interface);
    qint64 listedNs = -1;
    QObject::connect(&sheet, &CastSheetController::changed, &app, [&] {
        if (listedNs < 0 && !sheet.deviceLabels().isEmpty()) {
            listedNs = timer.nsecsElapsed();
            app.quit();
        }
    });
    sheet.classBegin();
    sheet.componentComplete();
    if (!sheet.message().isEmpty() && sheet.message().startsWith(QStringLiteral("搜索设备失败")))
        qFatal("%s", qPrintable(sheet.message()));
    QTimer::singleShot(15000, &app, &QCoreApplication::quit);
    app.exec();
    if (listedNs < 0)
        qFatal("no device listed within 15 s");
    std::printf("sample %.6f\n", listedNs / 1e6);
    std::printf("device %s\n", qPrintable(sheet.deviceLabels().first()));
    return 0;
}
