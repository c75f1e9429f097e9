#pragma once

class QGuiApplication;

// Brings Quillo up in its fixed order and runs it until the window closes.
namespace Startup {
int run(QGuiApplication &app);
}
