/*
 * session_wait.h - the one way the kit waits for the caller or the sysop.
 *
 * Every place that waits for a key sleeps here.  The wait wakes at once for
 * a key in the input queue, a sysop key in the hot-key queue, a node
 * message, the exit request (a signal, carrier loss, a kit thread's failure)
 * and the kernel thread's warnings, and otherwise when the kernel next has
 * work due on the program's thread (the status line's refresh).  After
 * every wake it runs wk_kernel, so sysop keys, warnings, time limits and the
 * end of the session act while a door sits idle at a menu.
 *
 * Internal.
 */
#ifndef JAMBKIT_CORE_SESSION_WAIT_H
#define JAMBKIT_CORE_SESSION_WAIT_H

#include <cstdint>

namespace wk {

// Sleeps until a key waits in the input queue (true) or timeout_ms of the
// kit clock pass (false), acting on everything else that arrives meanwhile.
// Returns false at once when the session has ended (wk_exit returned under
// no_exit).  WAIT_FOREVER waits for a key however long it takes.
bool wait_for_session_event(uint32_t timeout_ms);

// Sleeps for ms of the kit clock, acting on sysop keys, node messages and
// the session's end meanwhile; the caller's keys stay queued.
void sleep_serving_session(uint32_t ms);

}  // namespace wk

#endif
