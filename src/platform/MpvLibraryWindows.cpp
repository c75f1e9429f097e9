#include "MpvLibrary.h"

namespace MpvLibrary {

// libmpv-2.dll is linked to the program and loaded with it.
void loadInBackground() {}

} // namespace MpvLibrary
