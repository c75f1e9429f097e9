#pragma once

#include <QNetworkInterface>

// The interface that device searches go out on. By default invalid: the
// system's default route, the home network. The demo and the tests set
// loopback so that no search leaves this machine.
namespace CastNetwork {

QNetworkInterface searchInterface();
void useSearchInterface(const QNetworkInterface &interface);

} // namespace CastNetwork
