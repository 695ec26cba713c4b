/*
 * session_wait.cpp - wait_for_session_event: sleeping on the session's
 * wait-any group and running the kernel after every wake.
 *
 * The group holds the input-available event (posted for caller keys and
 * for sysop keys alike), the two kernel warnings, the node-message event
 * and the exit request.  Two cases need care:
 * - the kernel is already running further up this thread's stack (a hot-key
 *   function or a hook waiting for keys), so a posted warning or exit
 *   request stays posted: waiting on it again would return at once and
 *   spin, so only keys and messages are waited for, and the rest is looked
 *   at again now and then;
 * - an input-available event left posted with nothing queued: it is reset
 *   and the wait goes on, instead of returning at once for ever.
 */
#include "core/session_wait.h"

#include <algorithm>

#include "core/kernel.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/session.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/waitcore.h"

namespace wk {
namespace {

// Sysop keys the kernel could not take yet (it is busy further up the
// stack) are looked at again this often.
constexpr uint32_t HOTKEY_RECHECK_MS = 100;
// A warning or exit request that the kernel could not act on yet.
constexpr uint32_t DEFERRED_RECHECK_MS = 1000;

bool kernel_left_work_posted()
{
    const KitEvents &e = events();
    return e.time_warning.posted() || e.inactivity_warning.posted() || e.exit_request.posted();
}

// Sleeps on `group`; a wait for keys also watches the caller's line and
// reads what comes on this thread.
int sleep_on(const plat::WaitAny &group, uint32_t slice_ms, bool for_keys)
{
    const int line = for_keys ? serial_watch_line() : -1;
    if (line < 0)
        return group.wait(slice_ms);
    bool readable = false;
    const int user = group.wait_or_readable(line, slice_ms, &readable);
    serial_end_watch(readable);
    return user;
}

// One sleep of at most slice_ms; the user number of what woke it, or -1.
int sleep_once(uint32_t slice_ms, bool for_keys)
{
    KitEvents &e = events();
    if (kernel_left_work_posted()) {
        plat::WaitAny keys_and_messages;
        keys_and_messages.add(&e.input_available, WAIT_INPUT);
        keys_and_messages.add(&e.message_arrived, WAIT_MESSAGE);
        return sleep_on(keys_and_messages, std::min(slice_ms, DEFERRED_RECHECK_MS), for_keys);
    }
    return sleep_on(e.wait_any, slice_ms, for_keys);
}

void act_on_wake(int user)
{
    KitEvents &e = events();
    switch (user) {
    case WAIT_INPUT:  // the queues are looked at after the kernel has run
        e.input_available.reset();
        break;
    case WAIT_MESSAGE:
        e.message_arrived.reset();
        show_pending_messages();
        break;
    default:  // a time-out, a warning or the exit request: the kernel acts
        break;
    }
}

uint32_t slice_until(uint64_t deadline_ms)
{
    uint32_t slice = kernel_idle_limit_ms();
    if (hotkeys_waiting())
        slice = std::min(slice, HOTKEY_RECHECK_MS);
    if (deadline_ms != UINT64_MAX) {
        const uint64_t now = plat::now_ms();
        const uint64_t left = deadline_ms > now ? deadline_ms - now : 0;
        slice = static_cast<uint32_t>(std::min<uint64_t>(slice, left));
    }
    return slice;
}

}  // namespace

namespace {

bool wait_loop(uint32_t timeout_ms, bool stop_at_key)
{
    const uint64_t deadline = plat::deadline_after(timeout_ms);
    for (;;) {
        wk_kernel();
        if (!initialised())
            return false;
        if (stop_at_key && input_waiting())
            return true;
        if (deadline != UINT64_MAX && plat::now_ms() >= deadline)
            return false;
        act_on_wake(sleep_once(slice_until(deadline), stop_at_key));
    }
}

}  // namespace

bool wait_for_session_event(uint32_t timeout_ms)
{
    return wait_loop(timeout_ms, true);
}

void sleep_serving_session(uint32_t ms)
{
    wait_loop(ms, false);
}

}  // namespace wk

extern "C" WK_API void wk_idle(int milliseconds)
{
    wk::init_if_needed();
    wk::sleep_serving_session(milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 0);
}
