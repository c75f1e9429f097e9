#pragma once

#include <QNetworkInterface>

// The loopback interface: the only one on which the simulated TVs, the demo
// and the tests may send or hear SSDP. Invalid when the machine has none.
inline QNetworkInterface loopbackInterface()
{
    for (const QNetworkInterface &candidate : QNetworkInterface::allInterfaces())
        if (candidate.flags().testFlag(QNetworkInterface::IsLoopBack)
            && candidate.flags().testFlag(QNetworkInterface::IsUp))
            return candidate;
    return {};
}
