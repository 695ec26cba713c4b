/*
 * key_timing.h - how long to wait for the rest of a key sequence (ESC [ A,
 * a 0-prefixed scan code) once its first byte has been read.
 *
 * The local keyboard's sequences arrive whole, so a key from it keeps the
 * short local wait and a lone Escape acts at once.  The caller's bytes come
 * over a line: at 2400 bps one character takes about 4 ms, and a network
 * can split ESC [ A between reads.  For a key from the caller the wait is a
 * few character times at the caller's speed, and never less than
 * REMOTE_SEQUENCE_WAIT_MS.
 *
 * Used by the kit's one key reader (comm/caller_keys.h).  Inline and built
 * on the exported control record only, because the door links a copy of
 * that reader for its own instance of the editor.
 */
#ifndef JAMBKIT_COMM_KEY_TIMING_H
#define JAMBKIT_COMM_KEY_TIMING_H

#include <cstdint>

#include "jambkit/control.h"

namespace wk {

constexpr uint32_t REMOTE_SEQUENCE_WAIT_MS = 50;
constexpr uint32_t SEQUENCE_CHARACTER_TIMES = 4;
constexpr uint32_t BITS_PER_CHARACTER = 10;  // start, 8 data, stop

// local_ms for a key from the local keyboard (or in a local session); for
// the caller's keys the line-sized wait described above.
inline uint32_t sequence_wait_ms(uint32_t local_ms)
{
    const wk_control_t &c = WK_CONTROL;
    if (c.baud == 0 || c.last_key_source == 0)
        return local_ms;
    const uint64_t baud = c.baud;
    const uint64_t line_ms =
        (SEQUENCE_CHARACTER_TIMES * BITS_PER_CHARACTER * 1000 + baud - 1) / baud;
    uint64_t wait = line_ms > REMOTE_SEQUENCE_WAIT_MS ? line_ms : REMOTE_SEQUENCE_WAIT_MS;
    if (wait < local_ms)
        wait = local_ms;
    return static_cast<uint32_t>(wait);
}

}  // namespace wk

#endif
