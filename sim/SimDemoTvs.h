#pragma once

#include "SimMedia.h"
#include "SimTv.h"

#include <list>

// The two TVs of the demo, answering searches on loopback only, and the
// application's searches pointed at loopback too, so that nothing the demo
// does reaches a real network. Throws AppError when there is no loopback.
// Their media lasts as long as the demo's clip, so that a video cast at its
// local position goes on from there.
class SimDemoTvs
{
public:
    explicit SimDemoTvs(int mediaSeconds = SimMedia::demoClipSeconds);

    std::list<SimTv> &tvs() { return m_tvs; }

private:
    std::list<SimTv> m_tvs;
};
