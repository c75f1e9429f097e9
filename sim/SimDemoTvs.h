#pragma once

#include "SimTv.h"

#include <list>

// The two TVs of the demo, answering searches on loopback only, and the
// application's searches pointed at loopback too, so that nothing the demo
// does reaches a real network. Throws AppError when there is no loopback.
class SimDemoTvs
{
public:
    SimDemoTvs();

    std::list<SimTv> &tvs() { return m_tvs; }

private:
    std::list<SimTv> m_tvs;
};
