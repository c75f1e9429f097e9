/*
 * Defines the logging category for the library's debug lines.
 */
#include "LibraryLogging.h"

Q_LOGGING_CATEGORY(lcLibrary, "quillo.library")
