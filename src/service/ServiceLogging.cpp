/*
 * Defines the logging category whose messages can be filtered by name.
 */
#include "ServiceLogging.h"

Q_LOGGING_CATEGORY(lcService, "quillo.service")
