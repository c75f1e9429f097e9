#pragma once

#include "FakeClock.h"
#include "SimService.h"

#include <QStringList>

// A fake clock that also notes where each pause fell among the simulated
// service's requests, so a test reads the pacing as one line:
// "folders 11 +300 11p2 +300 12" (a folder list, folder 11's pages 1 and 2,
// folder 12's first page, with the pauses between them).
class RequestTimeline : public FakeClock
{
public:
    explicit RequestTimeline(SimService &sim) : m_sim(sim) {}

    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        m_pauses.append({m_sim.requests().size(), duration});
        return FakeClock::sleep(duration);
    }

    // Forgets the requests and pauses seen so far.
    void clear()
    {
        m_sim.clearRequests();
        m_pauses.clear();
        sleeps.clear();
    }

    QString text() const
    {
        QStringList items;
        qsizetype pause = 0;
        const QList<SimRequest> &requests = m_sim.requests();
        for (qsizetype n = 0; n <= requests.size(); ++n) {
            for (; pause < m_pauses.size() && m_pauses[pause].first == n; ++pause)
                items.append(QStringLiteral("+%1").arg(m_pauses[pause].second.count()));
            if (n < requests.size())
                items.append(name(requests[n]));
        }
        return items.join(u' ');
    }

private:
    static QString name(const SimRequest &request)
    {
        if (request.path == QLatin1String("/x/v3/fav/folder/created/list-all"))
            return QStringLiteral("folders");
        if (request.path == QLatin1String("/x/v3/fav/folder/info"))
            return QStringLiteral("info:") + request.queryValue(QStringLiteral("media_id"));
        if (request.path == QLatin1String("/x/v3/fav/resource/list")) {
            const QString page = request.queryValue(QStringLiteral("pn"));
            return request.queryValue(QStringLiteral("media_id")) + (page == u'1' ? QString() : u'p' + page);
        }
        return request.path;
    }

    SimService &m_sim;
    QList<std::pair<qsizetype, std::chrono::milliseconds>> m_pauses; // requests made before each pause
};
