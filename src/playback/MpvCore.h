#pragma once

#include <memory>

struct mpv_handle;

// The libmpv core of one player page, shared by the player on the UI thread
// and its picture's renderer on the render thread. The renderer frees its
// render context, which must go first, on the render thread; the core itself
// is always destroyed on the UI thread, whichever side lets go last, since
// destroying it waits for libmpv's own threads to end.
class MpvCore
{
public:
    // Null when libmpv cannot make a core.
    static std::shared_ptr<MpvCore> create();
    ~MpvCore();

    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    mpv_handle *handle() const { return m_handle; }

private:
    explicit MpvCore(mpv_handle *handle) : m_handle(handle) {}

    mpv_handle *m_handle;
};
