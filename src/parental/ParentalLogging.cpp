/*
 * Defines the logging category, named quillo.parental, that the parental code logs under.
 */
#include "ParentalLogging.h"

Q_LOGGING_CATEGORY(lcParental, "quillo.parental")
