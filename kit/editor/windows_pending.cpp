/*
 * windows_pending.cpp - PLACEHOLDER until the window operations land: a
 * saved area is a copy of the local screen only, and restoring it redraws
 * only the local screen.  Compiles to nothing once screen/windows.h exists.
 */
#include "editor/windows_pending.h"

#ifdef JK_WINDOWS_PENDING

#include <cstdlib>

#include "jambkit/screen.h"

namespace WK_WINDOWS_NAMESPACE {

void *win_video_save(int left, int top, int right, int bottom, void **handle)
{
    if (!handle || right < left || bottom < top)
        return nullptr;
    void *cells = std::malloc(static_cast<size_t>(right - left + 1) * (bottom - top + 1) * 2);
    if (cells && !phys_gettext(left, top, right, bottom, cells)) {
        std::free(cells);
        cells = nullptr;
    }
    *handle = cells;
    return cells;
}

int win_video_restore(int left, int top, int right, int bottom, void *handle)
{
    if (!handle)
        return 0;
    const int result = phys_puttext(left, top, right, bottom, handle);
    std::free(handle);
    return result;
}

}  // namespace WK_WINDOWS_NAMESPACE

#endif
