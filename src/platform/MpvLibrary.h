#pragma once

// Where libmpv is loaded on demand, starts loading it on a worker thread, so
// that the first video does not wait for it; a call into libmpv meanwhile
// waits for the load to end. Elsewhere libmpv is loaded with the program.
namespace MpvLibrary {
void loadInBackground();
}
