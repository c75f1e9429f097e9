/*
 * Defines the category under which the settings code logs unreadable values.
 */
#include "SettingsLogging.h"

Q_LOGGING_CATEGORY(lcSettings, "quillo.settings")
