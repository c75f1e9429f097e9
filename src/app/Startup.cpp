#include "Startup.h"

#include "app/CastAccounting.h"
#include "app/ImageCacheFactory.h"
#include "cast/CastSession.h"
#include "ui/Navigator.h"
#include "parental/KidLock.h"
#include "parental/ScreenTime.h"
#include "platform/MpvLibrary.h"
#include "platform/QuickWindowControl.h"
#include "playback/VideoEngine.h"
#include "ui/AppWindow.h"
#include "ui/LockWarnings.h"

#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTranslator>

namespace {

// Chinese as used in China, including the toolkit's own texts.
void useChinese(QGuiApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : {"qtbase", "qtdeclarative"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(QLocale(), QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
            app.installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace

namespace Startup {

int run(QGuiApplication &app)
{
    app.setApplicationName(QStringLiteral("Quillo"));
    app.setOrganizationName(QStringLiteral("Quillo"));
    useChinese(app);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The theme's family (Theme.fontFamily) for every text, named or not: a
    // text left to the system's default would reach the same CJK file
    // through another of its faces, and each face maps the whole file again.
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    // Glyphs rasterised at the size shown: a CJK text touches hundreds of
    // glyphs, and distance fields keep each one large, on the graphics side
    // and again in memory for resizing the cache.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);

    VideoEngine::initialise();

    ImageCacheFactory imageCache; // outlives the engine that uses it
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&imageCache);
    engine.load(QUrl(QStringLiteral("qrc:/Quillo/Main.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    QuickWindowControl windowControl(window);
    AppWindow::setControl(&windowControl);

    KidLock::i().init(Navigator::i(), windowControl);
    ScreenTime::i().init(Navigator::i());
    LockWarnings::show(ScreenTime::i(), Navigator::i());
    CastAccounting::connect(CastSession::i(), ScreenTime::i());

    windowControl.prepareToShow();
    windowControl.showAndFocus();
    // The first frame first; the video engine's libraries come after it.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, &MpvLibrary::loadInBackground,
                     Qt::SingleShotConnection);

    // The application's screens are built only once the window is shown.
    window->setProperty("started", true);
    return app.exec();
}

} // namespace Startup
