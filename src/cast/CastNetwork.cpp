/*
 * Keeps one process-wide interface in a function-local static; setting it changes what later calls
 * return.
 */
#include "CastNetwork.h"

namespace {

QNetworkInterface &chosen()
{
    static QNetworkInterface interface;
    return interface;
}

} // namespace

QNetworkInterface CastNetwork::searchInterface()
{
    return chosen();
}

void CastNetwork::useSearchInterface(const QNetworkInterface &interface)
{
    chosen() = interface;
}
