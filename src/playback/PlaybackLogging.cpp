/*
 * Defines the logging category that receives libmpv's log lines.
 */
#include "PlaybackLogging.h"

Q_LOGGING_CATEGORY(lcPlayback, "quillo.playback")
