/*
 * Defines the logging category that the history's warnings and debug lines share.
 */
#include "HistoryLogging.h"

Q_LOGGING_CATEGORY(lcHistory, "quillo.history")
