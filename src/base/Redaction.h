#pragma once

#include <QString>

// What may go into a log of a text from outside.
namespace Redaction {

// `text` with the query and fragment of every address in it left out: stream
// addresses carry their tokens there, and players and TVs quote them in
// their errors.
QString withoutQueries(const QString &text);

} // namespace Redaction
