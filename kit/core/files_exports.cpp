/*
 * files_exports.cpp - the kit's exported calendar clock, lock markers,
 * whole writes and plain texts: the platform and core functions under C
 * names.
 */
#include "jambkit/files.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/write_whole.h"
#include "core/plain_text.h"

// Thin C-linkage wrappers: the work happens in the plat and wk functions, and bool or enum results
// become plain ints, so a C door needs none of the C++ types.
extern "C" WK_API time_t wk_calendar_now(void)
{
    return plat::calendar_now();
}

extern "C" WK_API struct tm wk_local_time(time_t t)
{
    return plat::local_time(t);
}

extern "C" WK_API int wk_marker_create(const char *path, const char *content, size_t length,
                                       int *fd)
{
    switch (plat::create_marker(path, content, length, fd)) {
    case plat::MarkerResult::held:
        return WK_MARKER_HELD;
    case plat::MarkerResult::exists:
        return WK_MARKER_EXISTS;
    // Leaves the switch for the shared return below, so a value outside the three cases also
    // reports WK_MARKER_FAILED.
    case plat::MarkerResult::failed:
        break;
    }
    return WK_MARKER_FAILED;
}

extern "C" WK_API void wk_marker_release(int fd)
{
    plat::release_marker(fd);
}

// Not a pure query: the platform call behind it may also reap the marker at this path.
extern "C" WK_API int wk_marker_alive(const char *path)
{
    return plat::marker_alive_or_reap(path) ? 1 : 0;
}

// Returns 1 or 0, not a byte count as write() does, so a caller can't tell how much of a failed
// write went out.
extern "C" WK_API int wk_write_whole(int fd, const void *data, size_t length)
{
    return plat::write_whole(fd, data, length) ? 1 : 0;
}

extern "C" WK_API void wk_plain_text(char *text)
{
    // A null text is a no-op; otherwise the caller's own buffer is edited in place, so it must be
    // writable, not a literal.
    if (text != nullptr)
        wk::strip_control_bytes(text);
}
