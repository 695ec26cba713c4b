/*
 * exit.cpp - wk_exit: the end of the caller's session in the door.
 *
 * Settles the caller's time, runs the door's clean-up, writes the drop
 * files back, closes the log, hangs up when asked, stops the kit's threads
 * and ends the process.  It does its work once per process; nothing in it
 * stops the remaining steps from running.
 */
#include <cstring>

#include "core/kernel.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/session.h"
#include "platform/clock.h"
#include "platform/process_exit.h"

namespace wk {
namespace {

constexpr uint32_t THREAD_END_WAIT_MS = 30000;
constexpr uint32_t HANGUP_WAIT_MS = 5000;
constexpr unsigned char NOTICE_ATTRIBUTE = 0x19;

bool exiting = false;
bool session_running = false;  // wk_init has finished; wk_exit not yet called
int level_of_last_exit = -1;

// Time accounting, in the 16-bit arithmetic of the drop files.
void settle_time()
{
    wk_control_t &c = WK_CONTROL;
    const SessionMarks &m = session_marks();
    c.user_timelimit = static_cast<int16_t>(c.user_timelimit + c.time_withheld);
    const long elapsed = static_cast<long>(plat::calendar_now() - m.start);
    const long minutes = elapsed / 60;
    c.user_time_used = static_cast<uint16_t>(c.user_time_used + m.timelimit_at_entry -
                                             c.user_timelimit - minutes);
    c.user_time_seconds = static_cast<int16_t>(
        c.user_time_seconds + (c.user_timelimit - m.timelimit_at_entry) * 60 + elapsed);
}

void *open_terminating_notice()
{
    const char *text = WK_CONTROL.txt_terminating_call;
    const int w = static_cast<int>(strlen(text)) + 4;
    const int left = 40 - w / 2;
    return screen_open_notice(text, left, 10, left + w - 1, 14, NOTICE_ATTRIBUTE, 42 - w / 2, 12);
}

void hang_up_line()
{
    // On a line the door cannot drop there is nothing to wait for: the
    // session ends at once with the hang-up level and the host, seeing
    // the door end, decides what becomes of the call.
    if (!serial_can_hang_up())
        return;
    serial_set_dtr(false);
    const uint64_t give_up = plat::now_ms() + HANGUP_WAIT_MS;
    while (serial_carrier() && plat::now_ms() < give_up)
        plat::sleep_ms(10);
    serial_set_dtr(true);
}

void wait_for_threads()
{
    console_message("\n\rWaiting for thread termination...");
    if (events().thread_end.wait(THREAD_END_WAIT_MS))
        console_message("\nThreads terminated...");
    else
        console_message("\nTimeout waiting for termination!");
}

// Runs while the process ends without wk_exit having been called (main
// returned, or exit was called).  After wk_init the session ends as wk_exit
// ends it, with the status the process was ending with as the level: the
// door's before_exit_hook, the drop file written back, the console given
// back, the threads joined, and the process ended there, before static
// objects that the kit's threads may still use are destroyed.  With no_exit
// set the process goes on ending, its threads already gone.  A door that
// calls exit from a hook inside wk_init (no_dropfile_hook, to show its
// usage) has only the keyboard thread running yet: that one is stopped.
void end_session_on_the_way_out(int status)
{
    if (exiting || !initialised())
        return;
    if (session_running) {
        wk_exit(status, 0);  // with no_exit set it returns, and exit goes on
    } else {
        keyboard_shutdown();
    }
}

}  // namespace

void end_session_at_process_exit()
{
    static bool registered = false;
    if (!registered)
        registered = plat::run_at_process_exit(end_session_on_the_way_out);
}

void mark_session_running()
{
    session_running = true;
}

int last_exit_level()
{
    return level_of_last_exit;
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_exit(int error_level, int hang_up)
{
    wk_control_t &c = WK_CONTROL;
    if (exiting)
        return;
    exiting = true;
    session_running = false;
    level_of_last_exit = error_level;
    init_if_needed();
    events().shutdown.post();
    // Sends the leaving message when messaging is on, and ends the pipe
    // thread whenever one was started (also when the program has turned
    // single_node on since).
    pipes_leave();
    if (c.baud != 0)
        serial_prepare_shutdown();
    kernel_sync();
    settle_time();
    c.baud = session_marks().saved_baud;
    if (c.before_exit_hook)
        c.before_exit_hook();
    void *notice = nullptr;
    if (hang_up && c.txt_terminating_call != nullptr)
        notice = open_terminating_notice();
    config_restore_directory();
    dropfile_write_back(hang_up != 0);
    free_line_buffers();
    log_exit_entry(error_level);
    if (c.baud != 0 && hang_up)
        hang_up_line();
    if (notice)
        screen_close_notice(notice);
    screen_reset_for_exit(c.clear_on_exit != 0);
    video_shutdown();
    console_server_stop();
    wait_for_threads();
    if (!serial_close()) {
        console_message("\n\aCritical Error:  Cannot reset device control block!");
        plat::sleep_ms(5000);
    }
    kernel_join();
    keyboard_shutdown();
    if (c.after_exit_hook)
        c.after_exit_hook();
    clear_initialised();
    if (!c.no_exit)
        terminate_process(error_level);
}
