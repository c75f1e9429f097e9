#include "VideoEngine.h"

#include <QQuickWindow>
#include <clocale>

namespace VideoEngine {

void initialise()
{
    // libmpv renders through OpenGL into the scene graph, and refuses to
    // start under locales whose decimal point is not ".".
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace VideoEngine
