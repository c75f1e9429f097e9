#pragma once

#include <QList>
#include <QString>
#include <utility>

// Query parameters in the order they are sent; values in their text form.
using QueryParams = QList<std::pair<QString, QString>>;
