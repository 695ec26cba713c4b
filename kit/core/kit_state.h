/*
 * kit_state.h - the kit core's module state shared between its files and
 * the other subsystems: the session's events and wait groups, the exit
 * request, the kernel clocks and the line buffers.
 *
 * Internal.  Everything here is created by wk_init and lives until the next
 * wk_init; wk_exit leaves it in place so late callers find valid objects.
 */
#ifndef JAMBKIT_CORE_KIT_STATE_H
#define JAMBKIT_CORE_KIT_STATE_H

#include <atomic>
#include <cstdint>
#include <ctime>

#include "platform/sync.h"

namespace wk {

// User numbers of the wait-any group that wk_get_key sleeps on.
enum WaitUser {
    WAIT_INPUT = 0,
    WAIT_TIME_WARNING = 1,
    WAIT_INACTIVITY_WARNING = 2,
    WAIT_MESSAGE = 3,
    WAIT_EXIT_REQUEST = 4
};

// Why a session ended; the log names the reason.
enum ExitReason {
    EXIT_REASON_NONE = 0,
    EXIT_CARRIER_LOST = 1,
    EXIT_HANGUP = 2,
    EXIT_TIME_LIMIT = 3,
    EXIT_INACTIVITY = 4,
    EXIT_TO_BBS = 5
};

struct KitEvents {
    plat::Event exit_request;
    plat::Event shutdown;
    plat::Event input_available;
    plat::Event message_arrived;
    plat::Event inactivity_warning;
    plat::Event time_warning;
    plat::Event serial_in_ended;
    plat::Event serial_out_ended;
    plat::Event pipe_ended;
    plat::WaitAny wait_any;   // input, time warning, inactivity warning, message, exit
    plat::WaitAll thread_end; // serial in, serial out, pipe
};

// The session's events; valid after the first wk_init.
KitEvents &events();

// The kit is initialised (wk_init ran, wk_exit has not yet).
bool initialised();
// Initialises the kit when it is not yet; every exported operation calls it.
inline void ensure_init();

// Asks the program's thread to end the session with this level and reason.
void post_exit_request(int error_level, int reason);
// The reason of the session's end, for the log's exit entry.
int exit_reason();
// The level and reason of the pending exit request.
void exit_request_values(int *level, int *reason);
void set_exit_reason(int reason);
// Makes a door that returns from main (or calls exit) without wk_exit end
// its session on the way out, with the status it was ending with; called by
// wk_init before any thread starts.
void end_session_at_process_exit();
// wk_init has finished: from now on the way out runs wk_exit.
void mark_session_running();
// The error level wk_exit was last called with, -1 before any (for tests
// of sessions that end with no_exit set).
int last_exit_level();

// Error level for a reason's errorlevel entry, or the default when entry 0 is clear.
int error_level(int entry, int default_level);
// Exit code of a failing kit thread: entry 1 when entry 0 is set, else 0.
int thread_failure_level();

// The caller's last keystroke, for the inactivity timer.
void note_keystroke();
time_t last_keystroke();

// Stop/pause state shared with display files and file lists: 's', 'p' or 0.
extern std::atomic<char> pause_stop_key;

// Line buffers kept by the drop-file readers for write-back (25 x 81 bytes).
enum { LINE_BUFFERS = 25, LINE_BUFFER_SIZE = 81 };
char *line_buffer(int index);
// Allocates the line buffers not yet allocated (wk_init; readers used on their own).
void allocate_line_buffers();

// Session start and the values remembered at init for the exit accounting.
struct SessionMarks {
    time_t start = 0;            // calendar seconds when init ran
    int16_t timelimit_at_entry = 0;
    uint32_t saved_baud = 0;
    bool node_fixed = false;     // TASK or _NODE_NUMBER gave the node
};
SessionMarks &session_marks();

// Sets the calling kit thread's priority from thread_priority: -1 polite,
// 0 normal, 1 aggressive.  An unknown mode prints unknown_text (and pauses);
// a failing change prints failure_format with the error and pauses 2.5 s.
void set_kit_thread_priority(const char *unknown_text, uint32_t unknown_pause_ms,
                             const char *failure_format);

// Prints a text on the local console (never to the caller).
void console_message(const char *text);
// Ends the process now with this level, restoring the local terminal.
[[noreturn]] void terminate_process(int level);
// console_message, a pause of pause_ms, then terminate_process.
[[noreturn]] void fatal(const char *text, uint32_t pause_ms, int level);

void init_if_needed();
void clear_initialised();
void free_line_buffers();
// option_config's flags around its parse and its own call of wk_init.
void set_configuring(bool on);
void set_called_from_configuration(bool on);
inline void ensure_init() { init_if_needed(); }
// Seeds the generator behind wk_random (wk_init, from the calendar clock).
void random_seed(uint32_t seed);

}  // namespace wk

#endif
