#pragma once

#include "Await.h"
#include "ServiceFixture.h"

#include <QtGlobal>

// Logs `client` in with the fixture's own session, as a finished QR login
// would, and fetches the signing key; the requests that got it there are forgotten.
inline void signIn(BiliClient &client, ServiceFixture &fixture)
{
    client._absorbSetCookies({{"Set-Cookie", "SESSDATA=" + fixture.sim.sessionToken().toLatin1()}});
    if (!test::await(client.checkLogin()))
        qFatal("the simulated service did not accept its own session");
    fixture.sim.clearRequests();
}

// A new client of the fixture's service, signed in.
inline std::unique_ptr<BiliClient> signedInClient(ServiceFixture &fixture)
{
    auto client = fixture.newClient();
    signIn(*client, fixture);
    return client;
}
