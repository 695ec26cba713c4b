/*
 * state.cpp - the exit request, error levels, the last-key clock and the
 * kit's way of ending the process on a fatal error.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "core/texts.h"
#include "jambkit/control.h"
#include "jambkit/log.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/node_dirs.h"
#include "platform/thread.h"

namespace wk {
namespace {

// Guards the three values below, so a level and its reason are always stored and read as one pair,
// whichever threads post and read them.
std::mutex exit_mutex;
int requested_level = 0;
int requested_reason = EXIT_REASON_NONE;
// Separate from requested_reason: posting a request leaves this value alone, and it changes only
// through set_exit_reason.
int recorded_reason = EXIT_REASON_NONE;

std::mutex last_key_mutex;
time_t last_key_time = 0;

}  // namespace

std::atomic<char> pause_stop_key{0};

void post_exit_request(int level, int reason)
{
    {
        std::lock_guard<std::mutex> lock(exit_mutex);
        requested_level = level;
        requested_reason = reason;
    }
    // Posted only after the pair is stored, so a thread woken by the event finds the new values. A
    // second request overwrites the first one's level and reason.
    events().exit_request.post();
}

void exit_request_values(int *level, int *reason)
{
    std::lock_guard<std::mutex> lock(exit_mutex);
    *level = requested_level;
    *reason = requested_reason;
}

int exit_reason()
{
    std::lock_guard<std::mutex> lock(exit_mutex);
    return recorded_reason;
}

void set_exit_reason(int reason)
{
    std::lock_guard<std::mutex> lock(exit_mutex);
    recorded_reason = reason;
}

int error_level(int entry, int default_level)
{
    // With errorlevel[0] = 1 and errorlevel[3] = 40, error_level(3, 5) gives 40. With
    // errorlevel[0] = 0, or with an entry outside 1 to 7, it gives 5.
    if (WK_CONTROL.errorlevel[0] != 0 && entry >= 1 && entry <= 7)
        return WK_CONTROL.errorlevel[entry];
    return default_level;
}

int thread_failure_level()
{
    return WK_CONTROL.errorlevel[0] != 0 ? WK_CONTROL.errorlevel[1] : 0;
}

void note_keystroke()
{
    std::lock_guard<std::mutex> lock(last_key_mutex);
    last_key_time = plat::calendar_now();
}

time_t last_keystroke()
{
    std::lock_guard<std::mutex> lock(last_key_mutex);
    return last_key_time;
}

void set_kit_thread_priority(const char *unknown_text, uint32_t unknown_pause_ms,
                             const char *failure_format)
{
    int result = 0;
    switch (WK_CONTROL.thread_priority) {
    case -1: result = plat::set_thread_priority(plat::Priority::Polite); break;
    case 0: result = plat::set_thread_priority(plat::Priority::Normal); break;
    case 1: result = plat::set_thread_priority(plat::Priority::Aggressive); break;
    default:
        console_message(unknown_text);
        if (unknown_pause_ms)
            plat::sleep_ms(unknown_pause_ms);
        // An unknown mode leaves the thread's priority as it was.
        return;
    }
    if (result != 0) {
        char text[96];
        // failure_format must hold exactly one int conversion, for the error number; the result is
        // cut at 95 characters.
        snprintf(text, sizeof text, failure_format, result);
        console_message(text);
        plat::sleep_ms(2500);
    }
}

void console_message(const char *text)
{
    plat::console_write_message(text, strlen(text));
}

void console_progress(const char *text)
{
    // Dropped when the console is not a terminal, so redirected output does not collect progress
    // texts.
    if (plat::console_is_terminal())
        console_message(text);
}

void terminate_process(int level)
{
    fflush(nullptr);  // every stream the door left open
    plat::console_start_line();  // the shell's prompt gets a line of its own
    plat::console_restore();
    // _exit runs no atexit handlers or static destructors and flushes no stdio buffers, which is
    // why the streams are flushed and the terminal restored by hand first.
    _exit(level);
}

// The configured group directory comes first, then the program's own directory, then the current
// one if that is empty.
bool node_sockets_dir(std::string *dir, std::string *why)
{
    const char *group = WK_CONTROL.node_group_dir;
    std::string game_dir = group && *group ? std::string(group) : plat::program_directory();
    if (game_dir.empty())
        game_dir = plat::current_directory();
    return plat::node_group_dir(game_dir, dir, why);
}

const char *program_label()
{
    const char *name = WK_CONTROL.program_name;
    return name[0] != '\0' ? name : "Jambkit";
}

std::string critical_error(const char *why)
{
    return std::string("Critical Error [") + program_label() + "]: " + why;
}

// Never returns to its caller. The console and the status line get only the text; the detail goes
// to the log alone, after a space when it is not empty.
void startup_failure(const std::string &text, const char *detail)
{
    wk_control_t &c = WK_CONTROL;
    const char *line = text.c_str();
    plat::console_start_line();
    console_message(line);
    line_say_at_start(line);
    if (!c.disable_logging) {
        // Under a daemon the console is nobody's: the log is where the
        // sysop finds out why.
        if (c.logfile_name[0] == '\0')
            snprintf(c.logfile_name, sizeof c.logfile_name, "%s", "DOOR.LOG");
        set_default_texts();  // the log's date names, which init sets later
        log_fill_messages();
        const std::string entry = text + (detail[0] ? " " : "") + detail;
        wk_log_write(entry.c_str());
    }
    terminate_process(c.errorlevel[1]);
}

void fatal(const char *text, uint32_t pause_ms, int level)
{
    // A text that starts with a newline already leaves the current line, so starting another would
    // add a blank one.
    if (text[0] != '\n')
        plat::console_start_line();
    console_message(text);
    if (pause_ms)
        plat::sleep_ms(pause_ms);
    terminate_process(level);
}

}  // namespace wk
