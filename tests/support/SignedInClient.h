#pragma once

#include "Await.h"
#include "ServiceFixture.h"

#include <QtGlobal>

// A client of the fixture's service that is logged in and holds the signing
// key, with the requests that got it there forgotten.
inline std::unique_ptr<BiliClient> signedInClient(ServiceFixture &fixture)
{
    auto client = fixture.newClient();
    client->_absorbSetCookies({{"Set-Cookie", "SESSDATA=" + fixture.sim.sessionToken().toLatin1()}});
    if (!test::await(client->checkLogin()))
        qFatal("the simulated service did not accept its own session");
    fixture.sim.clearRequests();
    return client;
}
