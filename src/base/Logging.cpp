/*
 * Defines the logging categories under the names that filter rules match.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcSettings, "quillo.settings")
Q_LOGGING_CATEGORY(lcService, "quillo.service")
Q_LOGGING_CATEGORY(lcHistory, "quillo.history")
Q_LOGGING_CATEGORY(lcUi, "quillo.ui")
