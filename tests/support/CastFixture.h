#pragma once

#include "Await.h"
#include "FakeClock.h"
#include "SignedInClient.h"
#include "SimTv.h"
#include "SimVideos.h"
#include "base/AppError.h"
#include "cast/CastSession.h"
#include "history/WatchHistory.h"

#include <QElapsedTimer>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace castfixture {

struct Outcome
{
    bool done = false;
    QString error;
};

inline QCoro::Task<> track(QCoro::Task<> task, std::shared_ptr<Outcome> outcome)
{
    try {
        co_await std::move(task);
    } catch (const AppError &e) {
        outcome->error = e.text();
    }
    outcome->done = true;
}

inline std::shared_ptr<Renderer> rendererOf(SimTv &tv)
{
    return Renderer::create(*DeviceDescription::parse(tv.descriptionDocument(), tv.descriptionUrl()));
}

// Two TVs on loopback, a signed-in client of the simulated service that
// hands out their stream addresses, a history, and a clock that moves only
// when a test moves it, one second at a time.
struct CastFixture
{
    ServiceFixture service;
    SimVideos videos{service.sim};
    std::unique_ptr<BiliClient> client = signedInClient(service);
    FakeClock clock{FakeClock::Mode::Manual};
    WatchHistory history;
    SimTv tvA{QStringLiteral("客厅电视")};
    SimTv tvB{QStringLiteral("卧室电视")};
    std::shared_ptr<Renderer> rendererA = rendererOf(tvA);
    std::shared_ptr<Renderer> rendererB = rendererOf(tvB);
    const QString bvid = SimVideos::multiPart;
    const QList<Episode> episodes{Episode(bvid, 20001, QStringLiteral("第1集"), QString()),
                                  Episode(bvid, 20002, QStringLiteral("第2集"), QString()),
                                  Episode(bvid, 20003, QStringLiteral("第3集"), QString())};
    CastSession session{*client, history};

    ~CastFixture()
    {
        test::await(session.stop());
        settle();
    }

    std::shared_ptr<Outcome> run(QCoro::Task<> task)
    {
        auto outcome = std::make_shared<Outcome>();
        track(std::move(task), outcome);
        settle();
        return outcome;
    }

    std::shared_ptr<Outcome> start(int index, int startSec, const std::shared_ptr<Renderer> &renderer = {})
    {
        return run(session.start(renderer ? renderer : rendererA, {.episodes = episodes,
                                                                   .index = index,
                                                                   .bvid = bvid,
                                                                   .title = QStringLiteral("汪汪队立大功"),
                                                                   .cover = QStringLiteral("cover.png"),
                                                                   .startSec = startSec}));
    }

    // Lets every exchange that is under way finish: until neither TV nor the
    // service (which hands out the stream addresses) has heard anything new
    // for a while. Loopback answers arrive in well under that while; only the
    // simulated clock makes a TV answer late. The while counts turns of the
    // event loop as well as time: on a loaded machine every step of an
    // exchange (the network thread's included) takes longer, and so do the turns.
    void settle()
    {
        qsizetype seen = -1;
        QElapsedTimer quiet;
        int quietTurns = 0;
        while (true) {
            const qsizetype heard =
                tvA.requests().size() + tvB.requests().size() + service.sim.requests().size();
            if (heard != seen) {
                seen = heard;
                quiet.restart();
                quietTurns = 0;
            }
            if (quiet.elapsed() > 60 && quietTurns >= 12)
                return;
            QTest::qWait(5);
            ++quietTurns;
        }
    }

    void pass(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1s);
            settle();
        }
    }

    static QStringList actions(const SimTv &tv)
    {
        QStringList names;
        for (const SimTv::Request &request : tv.requests())
            names.append(request.action);
        return names;
    }
};

} // namespace castfixture

using castfixture::CastFixture;
using castfixture::Outcome;
