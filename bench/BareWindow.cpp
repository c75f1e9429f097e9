// A bare Qt Quick window: the QML file of this module named on the command
// line (BareText, BareGrid), shown as Quillo shows its own window.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: quillo-bench-bare BareText|BareGrid\n");
        return 2;
    }
    // The scene graph Quillo uses.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/QuilloBench/%1.qml").arg(app.arguments().at(1))));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
