#pragma once

#include "SimService.h"
#include "service/BiliClient.h"
#include "settings/Preferences.h"

#include <QTemporaryDir>
#include <memory>

// A fresh preference folder and a simulated service for one test.
struct ServiceFixture
{
    QTemporaryDir prefs;
    SimService sim;

    ServiceFixture() { Preferences::useFolder(prefs.path()); }

    // A client as a new start of the application would make it.
    std::unique_ptr<BiliClient> newClient() const
    {
        return std::make_unique<BiliClient>(ServiceEndpoints::at(sim.baseUrl()));
    }
    // Re-reads the preference file, as a new process would.
    void restart() const { Preferences::useFolder(prefs.path()); }
};
