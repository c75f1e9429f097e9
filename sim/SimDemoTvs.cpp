/*
 * Stops with an error when there is no loopback, then points the searches at it before the first
 * TV is built and started, both TVs with the same media length.
 */
#include "SimDemoTvs.h"

#include "SimLoopback.h"
#include "base/AppError.h"
#include "cast/CastNetwork.h"

SimDemoTvs::SimDemoTvs(int mediaSeconds)
{
    const QNetworkInterface loopback = loopbackInterface();
    if (!loopback.isValid())
        throw AppError(QStringLiteral("the demo's TVs need a loopback interface"));
    CastNetwork::useSearchInterface(loopback);
    for (const QString &name : {QStringLiteral("客厅电视"), QStringLiteral("卧室电视")}) {
        SimTv &tv = m_tvs.emplace_back(name);
        tv.setMediaSeconds(mediaSeconds);
        tv.startSsdp();
    }
}
