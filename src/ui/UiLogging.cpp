/*
 * Defines the logging category by which quillo.ui messages are filtered.
 */
#include "UiLogging.h"

Q_LOGGING_CATEGORY(lcUi, "quillo.ui")
