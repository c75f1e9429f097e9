#pragma once

#include <QByteArray>
#include <QUrl>

// Where the service lives. The product always uses product(); the demo and
// the tests hand the client the address of the simulated service instead.
struct ServiceEndpoints
{
    QUrl api;           // the API host
    QUrl passport;      // the login host
    QByteArray referer; // the main web origin, sent as Referer

    static ServiceEndpoints product()
    {
        return {QUrl(QStringLiteral("https://api.bilibili.com")),
                QUrl(QStringLiteral("https://passport.bilibili.com")), "https://www.bilibili.com/"};
    }
    // One server answering both hosts' paths.
    static ServiceEndpoints at(const QUrl &base) { return {base, base, "https://www.bilibili.com/"}; }
};
