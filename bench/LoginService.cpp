// The simulated service on its own, for the login page of a demo started with
// --service: it hands out QR codes and waits for a scan that never comes.
// Prints its address, then serves until it is ended.
#include "SimService.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SimService sim;
    std::printf("%s\n", qPrintable(sim.baseUrl().toString()));
    std::fflush(stdout);
    return app.exec();
}
