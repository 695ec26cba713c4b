/*
 * fuzz_session.h - a local kit session for fuzz targets that drive the
 * kit's and the door's own entry points, and keys queued from the input.
 *
 * The session runs on the real clock with no time limit and no inactivity
 * limit, so the kernel thread never ends it, and every timed wait (a lone
 * Escape, for instance) ends by itself.  A target queues the keys it needs
 * and always the keys that end what it calls, so no call waits for ever.
 */
#ifndef FUZZ_FUZZ_SESSION_H
#define FUZZ_FUZZ_SESSION_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "scratch_dir.h"

namespace fuzzing {

// The kit's input queue holds a few hundred keys; a target queues fewer.
constexpr size_t MAX_QUEUED_KEYS = 96;

inline void keep_session_open()
{
    wk_control.inactivity = 0;
    wk_control.disable |= WK_DISABLE_TIMELIMIT | WK_DISABLE_CARRIER;
    wk_control.user_timelimit = 1440;
}

// Starts the session when none is running (in the scratch directory, where
// the session's own files go).  A target whose input ends the session (a
// broken file the door gives up on) gets a new one on its next input.
inline void start_session()
{
    static const bool in_scratch = chdir(scratch_dir().c_str()) == 0;
    if (!in_scratch)
        abort();
    if (!wk::initialised()) {
        wk_control.force_local = 1;
        wk_control.disable |= WK_DISABLE_DROPFILE;
        wk_init();
        wk_control.no_exit = 1;
        // Ctrl-E, Ctrl-O and Ctrl-T are the caller's keys here, not the
        // node hot keys: their screens would take the keys that end the
        // call a target makes, and the call would wait for ever.
        wk_control.max_nodes = 0;
    }
    keep_session_open();
}

// Queues keys as the caller's, at most MAX_QUEUED_KEYS of them.
inline void queue_keys(const uint8_t *keys, size_t count)
{
    for (size_t i = 0; i < count && i < MAX_QUEUED_KEYS; ++i)
        wk::add_key(keys[i], 0);
}

inline void queue_text(const char *text)
{
    for (; *text; ++text)
        wk::add_key(static_cast<unsigned char>(*text), 0);
}

// Whatever the call left unread goes, so the next input starts afresh.
inline void drain_keys()
{
    wk_clear_keybuffer();
}

}  // namespace fuzzing

#endif
