/*
 * kernel.cpp - the kernel thread and wk_kernel.
 *
 * The thread only watches: every 3 seconds it checks carrier, inactivity
 * and the minute countdown, and posts events.  wk_kernel, on the program's
 * thread, does everything that draws or ends the session: it acts on the
 * exit request, shows warnings, handles the sysop's local keys and keeps
 * the status line fresh.
 *
 * The thread reads and writes no field of the control record, which the
 * door writes whenever it likes.  What it needs of the record (speed,
 * inactivity limit, chat, the time left) wk_kernel copies into the clock
 * state; the minutes the thread counts wk_kernel takes off user_timelimit.
 */
#include "core/kernel.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "jambkit/session.h"
#include "jambkit/sysop.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace wk {
namespace {

constexpr uint32_t CHECK_INTERVAL_MS = 3000;
constexpr int STATUS_REFRESH_SECONDS = 3;
constexpr int STATUS_LINE_NONE = 8;
constexpr int PACE_MS = 4;
// A key wait with nothing due on the program's thread looks again after
// this; the shortest sleep between two due refreshes.
constexpr int64_t IDLE_RECHECK_MS = 30000;
constexpr int64_t MIN_IDLE_SLICE_MS = 100;

// Never destroyed: a session that ends with the process may leave it running.
std::thread &kernel_thread = *new std::thread;

// Clock state, shared by the thread and wk_kernel.
std::mutex clock_mutex;
time_t next_minute_tick = 0;
time_t next_status_refresh = 0;
std::atomic<bool> minute_flag{false};
bool warned = false;  // thread only

// The control record as the thread sees it, copied by the program's thread
// (guarded by clock_mutex).
struct RecordView {
    bool carrier_watched = false;  // a remote caller whose carrier counts
    int inactivity = 0;            // seconds, 0 for no limit
    bool in_chat = false;
    bool time_limited = true;      // the time limit is not disabled
    int timelimit = 0;             // user_timelimit when copied
};
RecordView record_view;
int minutes_due = 0;  // counted by the thread, not yet taken off user_timelimit

// wk_kernel state, program thread only.
bool in_kernel = false;
int statusline_on_seen = -1;
bool chat_request_pending = false;
std::atomic<uint64_t> last_run_ms{0};
// When the thread's next check falls due; 0 while it checks, never when it has ended.
std::atomic<uint64_t> next_check_ms{UINT64_MAX};

void show_warning_text(const char *text)
{
    if (WK_CONTROL.warning_hook)
        WK_CONTROL.warning_hook(const_cast<char *>(text));
    else
        screen_show_text(text);
}

// Warnings are shown on row 23 and the cursor goes back where it was.
void show_warning_on_row23(const char *text)
{
    if (WK_CONTROL.warning_hook)
        WK_CONTROL.warning_hook(const_cast<char *>(text));
    else
        screen_show_warning(text);
}

bool carrier_lost()
{
    const wk_control_t &c = WK_CONTROL;
    return c.baud != 0 && !(c.disable & WK_DISABLE_CARRIER) && !serial_carrier();
}

// Program side: the minutes the thread counted come off the time left, and
// the thread gets a fresh copy of what it watches.  A limit switched on
// starts its count from now.
void sync_with_thread()
{
    wk_control_t &c = WK_CONTROL;
    std::lock_guard<std::mutex> lock(clock_mutex);
    if (minutes_due != 0) {
        c.user_timelimit = static_cast<int16_t>(c.user_timelimit - minutes_due);
        minutes_due = 0;
    }
    RecordView &v = record_view;
    if (v.inactivity == 0 && c.inactivity != 0)
        note_keystroke();
    v.carrier_watched = c.baud != 0 && !(c.disable & WK_DISABLE_CARRIER);
    v.inactivity = c.inactivity;
    v.in_chat = c.in_chat != 0;
    v.time_limited = !(c.disable & WK_DISABLE_TIMELIMIT);
    v.timelimit = c.user_timelimit;
}

// Thread side: carrier.  True when the thread should stop.
bool thread_carrier_check(const RecordView &v)
{
    if (!v.carrier_watched || serial_carrier())
        return false;
    post_exit_request(error_level(2, 1), EXIT_CARRIER_LOST);
    return true;
}

// Thread side: inactivity.  True to stop.
bool thread_inactivity_check(const RecordView &v, time_t now)
{
    const time_t last = last_keystroke();
    if (v.inactivity != 0 && now > last + v.inactivity) {
        post_exit_request(error_level(4, 3), EXIT_INACTIVITY);
        return true;
    }
    if (v.inactivity != 0 && now > last + v.inactivity - 5) {
        if (!warned) {
            warned = true;
            events().inactivity_warning.post();
        }
    } else {
        warned = false;
    }
    return false;
}

// Thread side: the minute countdown, with clock_mutex held.
void thread_minute_check(const RecordView &v, time_t now)
{
    if (now < next_minute_tick || v.in_chat)
        return;
    next_minute_tick += 60;
    minute_flag = true;
    ++minutes_due;
    if (v.timelimit - minutes_due <= 3 && v.time_limited)
        events().time_warning.post();
}

// One look by the thread; true when it should stop.
bool thread_check()
{
    const time_t now = plat::calendar_now();
    RecordView view;
    {
        std::lock_guard<std::mutex> lock(clock_mutex);
        view = record_view;
    }
    if (thread_carrier_check(view) || thread_inactivity_check(view, now))
        return true;
    std::lock_guard<std::mutex> lock(clock_mutex);
    thread_minute_check(record_view, now);
    return false;
}

void kernel_thread_body()
{
    set_kit_thread_priority("\n\aError!  Unrecognized priority requested by kernal thread!", 0,
                            "\nError %d setting kernal thread priority!");
    plat::WaitAny wake;
    wake.add(&events().exit_request, 0);
    wake.add(&events().shutdown, 1);
    warned = false;
    while (!events().exit_request.posted() && !events().shutdown.posted()) {
        next_check_ms = 0;
        if (thread_check())
            break;
        next_check_ms = plat::now_ms() + CHECK_INTERVAL_MS;
        wake.wait(CHECK_INTERVAL_MS);
    }
    next_check_ms = UINT64_MAX;
    console_progress("\nKernel thread terminating...");
}

// --- wk_kernel ---

void end_session(int reason, int level, bool hang_up)
{
    set_exit_reason(reason);
    wk_exit(level, hang_up ? 1 : 0);
}

void act_on_exit_request()
{
    if (!events().exit_request.posted())
        return;
    console_message("\nExit request received; exiting!");
    int level = 0;
    int reason = 0;
    exit_request_values(&level, &reason);
    if (reason == EXIT_INACTIVITY)
        show_warning_text(WK_CONTROL.txt_inactivity_timeout);
    end_session(reason, level, false);
}

void show_inactivity_warning(time_t now)
{
    const wk_control_t &c = WK_CONTROL;
    if (!events().inactivity_warning.posted())
        return;
    events().inactivity_warning.reset();
    if (c.inactivity != 0 && last_keystroke() + c.inactivity < now + c.inactivity_warn_window)
        show_warning_on_row23(c.txt_inactivity_warning);
}

void show_time_warning()
{
    const wk_control_t &c = WK_CONTROL;
    if (!events().time_warning.posted())
        return;
    events().time_warning.reset();
    if (c.user_timelimit <= 3 && !(c.disable & WK_DISABLE_TIMELIMIT) && !c.in_chat) {
        char text[256];
        snprintf(text, sizeof text, c.txt_time_warning, c.user_timelimit);
        show_warning_on_row23(text);
    }
}

void chat_key_action()
{
    wk_control_t &c = WK_CONTROL;
    if (chat_hook_running()) {
        chat_request_pending = !chat_request_pending;
    } else if (c.in_chat) {
        c.in_chat = 0;
        pause_stop_key = 0;
        add_key('\r', 0);
        kernel_restart_minute();
    } else {
        in_kernel = false;
        start_sysop_chat();
        in_kernel = true;
    }
}

void refresh_status_now()
{
    WK_CONTROL.statusline_refresh = 1;
}

bool is_status_key(int key, int *line)
{
    for (int i = 0; i < WK_STATUS_LINES; ++i)
        if (WK_CONTROL.key_statusline[i] != 0 && static_cast<int>(WK_CONTROL.key_statusline[i]) == key) {
            *line = i;
            return true;
        }
    return false;
}

bool run_hotkey(int key)
{
    wk_control_t &c = WK_CONTROL;
    const int count = c.hotkey_count > int{WK_MAX_HOTKEYS} ? int{WK_MAX_HOTKEYS} : int{c.hotkey_count};
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(c.hotkeys[i]) != key)
            continue;
        c.last_hotkey = static_cast<uint32_t>(key);
        status_hotkey_notice();
        if (c.hotkey_functions[i])
            c.hotkey_functions[i]();
        return true;
    }
    return false;
}

void pass_key_to_caller_input(int key)
{
    wk_control_t &c = WK_CONTROL;
    if (c.sysop_key_hook)
        c.sysop_key_hook(key);
    if ((c.disable & WK_DISABLE_LOCAL_KEYS) || key == 27)
        return;
    if (key > 0 && key < 256) {
        add_key(static_cast<unsigned char>(key), 0);
    } else {
        add_key(0, 0);
        add_key(static_cast<unsigned char>(key >> 8), 0);
    }
    if (key > 0 && key < 256)
        check_stop_key(static_cast<unsigned char>(key));
    note_keystroke();
}

bool matches(uint32_t field, int key)
{
    return field != 0 && static_cast<int>(field) == key;
}

// Keys the personality gave the sysop: they act or do nothing, but never
// reach the caller's input (a status-page key whose page is already shown,
// the shell key of a door without a shell).
bool is_sysop_key(int key)
{
    const wk_control_t &c = WK_CONTROL;
    const uint32_t fields[] = {c.key_hangup,      c.key_drop_to_bbs,  c.key_chat,
                               c.key_sysop_next,  c.key_lockout,      c.key_keyboard_off,
                               c.key_more_time,   c.key_less_time,    c.key_shell};
    for (const uint32_t field : fields)
        if (matches(field, key))
            return true;
    int line = 0;
    return is_status_key(key, &line);
}

// One local sysop key; the first match wins.
void handle_local_key(int key)
{
    wk_control_t &c = WK_CONTROL;
    int line = 0;
    if (matches(c.key_hangup, key)) {
        end_session(EXIT_HANGUP, error_level(3, 2), true);
    } else if (matches(c.key_drop_to_bbs, key)) {
        end_session(EXIT_TO_BBS, error_level(6, 5), false);
    } else if (matches(c.key_chat, key)) {
        chat_key_action();
    } else if (matches(c.key_sysop_next, key)) {
        c.sysop_next = !c.sysop_next;
        refresh_status_now();
    } else if (key == 27 && c.in_chat) {
        c.in_chat = 0;
        pause_stop_key = 0;
        add_key('\r', 0);
    } else if (matches(c.key_lockout, key)) {
        c.user_security = 0;
        end_session(EXIT_HANGUP, error_level(3, 2), true);
    } else if (matches(c.key_keyboard_off, key)) {
        c.user_keyboard_on = !c.user_keyboard_on;
        serial_set_caller_keyboard(c.user_keyboard_on != 0);
        refresh_status_now();
    } else if (matches(c.key_more_time, key)) {
        if (c.user_timelimit != 1440)
            c.user_timelimit = static_cast<int16_t>(c.user_timelimit + 1);
        refresh_status_now();
    } else if (matches(c.key_less_time, key)) {
        if (c.user_timelimit != 0)
            c.user_timelimit = static_cast<int16_t>(c.user_timelimit - 1);
        refresh_status_now();
    } else if (is_status_key(key, &line) && line != c.statusline_current && c.statusline_on) {
        wk_set_statusline(line);
    } else if (!run_hotkey(key) && !is_sysop_key(key)) {
        pass_key_to_caller_input(key);
    }
}

void drain_local_keys()
{
    int key = 0;
    for (;;) {
        if (chat_request_pending && !chat_hook_running()) {
            chat_request_pending = false;
            chat_key_action();
        }
        if (!get_hotkey(&key))
            break;
        handle_local_key(key);
        if (!initialised())
            break;  // the key ended the session and wk_exit returned (no_exit)
    }
}

void keep_status_line(time_t now)
{
    wk_control_t &c = WK_CONTROL;
    if (c.statusline_on != statusline_on_seen) {
        statusline_on_seen = c.statusline_on;
        // Back on, page 0 is drawn afresh even when it is the page left on
        // the screen: the line stood still while off, its fields did not.
        if (c.statusline_on)
            c.statusline_refresh = 1;
        wk_set_statusline(0);
        if (c.statusline_on)
            c.statusline_refresh = 0;
    }
    if (c.statusline_refresh) {
        // Redrawn while the flag is set: the switch redraws the page that
        // is already shown only when asked to refresh.
        wk_set_statusline(c.statusline_current);
        c.statusline_refresh = 0;
    }
    bool due = false;
    {
        std::lock_guard<std::mutex> lock(clock_mutex);
        if (now > next_status_refresh || minute_flag) {
            minute_flag = false;
            next_status_refresh = now + STATUS_REFRESH_SECONDS;
            due = true;
        }
    }
    if (due && c.statusline_on && c.statusline_current != STATUS_LINE_NONE)
        status_refresh();
}

void check_time_expiry()
{
    const wk_control_t &c = WK_CONTROL;
    if (c.user_timelimit <= 0 && !(c.disable & WK_DISABLE_TIMELIMIT) && !c.in_chat) {
        show_warning_text(c.txt_time_expired);
        end_session(EXIT_TIME_LIMIT, error_level(4, 3), false);
    }
}

void kernel_run()
{
    wk_control_t &c = WK_CONTROL;
    act_on_exit_request();
    if (!initialised())
        return;  // the session ended with no_exit set
    if (c.kernel_hook)
        c.kernel_hook();
    sync_with_thread();
    // The program may set the field itself; the line follows it here.
    serial_set_caller_keyboard(c.user_keyboard_on != 0);
    line_apply_window_size();
    const time_t now = plat::calendar_now();
    if (carrier_lost()) {
        end_session(EXIT_CARRIER_LOST, error_level(2, 1), false);
        return;
    }
    show_inactivity_warning(now);
    show_time_warning();
    drain_local_keys();
    if (!initialised())
        return;
    keep_status_line(now);
    check_time_expiry();
}

}  // namespace

void kernel_reset_clocks()
{
    const time_t now = plat::calendar_now();
    {
        std::lock_guard<std::mutex> lock(clock_mutex);
        next_status_refresh = now + STATUS_REFRESH_SECONDS;
        next_minute_tick = now + 60;
        minute_flag = false;
        minutes_due = 0;
        record_view = RecordView{};
    }
    note_keystroke();
    sync_with_thread();
    // wk_init turns the status line on and draws its first page itself (the
    // drop file's page for some personalities): the first wk_kernel must
    // not take that for a change and switch back to page 0.
    statusline_on_seen = 1;
    chat_request_pending = false;
    in_kernel = false;
}

bool kernel_start()
{
    kernel_join();
    next_check_ms = 0;
    if (plat::start_thread(kernel_thread, kernel_thread_body))
        return true;
    next_check_ms = UINT64_MAX;
    return false;
}

void kernel_join()
{
    plat::join_thread(kernel_thread);
}

uint64_t kernel_last_run_ms()
{
    return last_run_ms;
}

void kernel_pace()
{
    const uint64_t now = plat::now_ms();
    const uint64_t last = last_run_ms;
    if (now >= last + PACE_MS || now < last)
        wk_kernel();
}

uint32_t kernel_idle_limit_ms()
{
    const wk_control_t &c = WK_CONTROL;
    if (!c.statusline_on || c.statusline_current == STATUS_LINE_NONE)
        return IDLE_RECHECK_MS;
    time_t due = 0;
    {
        std::lock_guard<std::mutex> lock(clock_mutex);
        // The refresh runs once the clock is past the mark, a second later.
        due = next_status_refresh + 1;
    }
    const time_t now = plat::calendar_now();
    const int64_t ms = due > now ? static_cast<int64_t>(due - now) * 1000 : 0;
    return static_cast<uint32_t>(std::clamp<int64_t>(ms, MIN_IDLE_SLICE_MS, IDLE_RECHECK_MS));
}

uint64_t kernel_next_check_ms()
{
    return next_check_ms;
}

void kernel_sync()
{
    sync_with_thread();
}

bool kernel_running()
{
    return in_kernel;
}

void kernel_restart_minute()
{
    std::lock_guard<std::mutex> lock(clock_mutex);
    next_minute_tick = plat::calendar_now() + 60;
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_kernel(void)
{
    init_if_needed();
    if (in_kernel)
        return;
    in_kernel = true;
    kernel_run();
    in_kernel = false;
    last_run_ms = plat::now_ms();
}

extern "C" WK_API int giveup_slice(void)
{
    plat::sleep_ms(55);
    return 0;
}
