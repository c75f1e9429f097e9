#pragma once

// Process-wide set-up of the video engine, before any window or player exists.
namespace VideoEngine {
void initialise();
}
