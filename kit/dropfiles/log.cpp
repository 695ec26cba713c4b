/*
 * log.cpp - the session log: header, time-stamped lines, the built-in log
 * texts, and the entries for chat/page events and the session's end.
 *
 * The log (logfile_name, DOOR.LOG by default) is appended to and stays open
 * from the first wk_log_open or wk_log_write until wk_exit closes it.  Its
 * lines end in CR LF, as a text file of the BBS does:
 *
 *   (blank line)
 *   ----------  Mon 01 Dec 95, Program Name
 *   >  9:05:03  Caller Name entering door
 *   > 14:05:03  text
 *
 * A log that cannot be opened never stops the door: the write reports it and
 * the next write tries again.
 */
#include "dropfiles/log.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/log.h"
#include "platform/clock.h"

namespace wk {
namespace {

constexpr int EVENT_ENTRIES = 12;   // events 0 to 11 name their own entry
constexpr size_t PAGE_REASON_LINE = 67;
constexpr size_t LOG_TEXT_SIZE = 256;

enum LogEntry {
    ENTRY_EXIT_LEVEL = 5,
    ENTRY_ENTERING = 11,
    ENTRY_PAGE_REASON = 12
};

char built_in_texts[WK_LOG_MESSAGES][64] = {
    "Carrier lost, exiting door",
    "System operator terminating call, exiting door",
    "User's time limit expired, exiting door",
    "User keyboard inactivity time limit exceeded, exiting door",
    "System operator returning user to BBS, exiting door",
    "Exiting door with errorlevel %d",
    "Invoking operating system shell",
    "Returning from operating system shell",
    "User paging system operator",
    "Entering sysop chat mode",
    "Terminating sysop chat mode",
    "%s entering door",
    "Reason for chat: %s",
    "Exiting door",
};

FILE *log_file = nullptr;
// Lines that came before the log was opened (log_note).
std::vector<std::string> pending_notes;
bool mps_flag = false;

const char *entry(int index)
{
    const char *text = WK_CONTROL.log_messages[index];
    return text ? text : built_in_texts[index];
}

const char *name_or_blank(const char *name)
{
    return name ? name : "";
}

void write_raw_line(const char *text)
{
    fprintf(log_file, "%s\r\n", text);
    fflush(log_file);
}

// The header that opens each session's part of the log.
void write_header()
{
    const wk_control_t &c = WK_CONTROL;
    const struct tm now = plat::local_time(plat::calendar_now());
    char header[LOG_TEXT_SIZE];
    // Two-digit year: years since 1900 would print "126" after 1999.
    snprintf(header, sizeof header, "----------  %.40s %.2d %.40s %.2d, %.80s",
             name_or_blank(c.txt_day_names[now.tm_wday % 7]), now.tm_mday,
             name_or_blank(c.txt_month_names[now.tm_mon % 12]), now.tm_year % 100,
             c.program_name);
    write_raw_line("");
    write_raw_line(header);
}

// Formats a log text (a program-supplied entry) with one argument.
template <typename Arg>
void write_entry(int index, Arg argument, size_t limit = LOG_TEXT_SIZE)
{
    char text[LOG_TEXT_SIZE];
    snprintf(text, limit < sizeof text ? limit + 1 : sizeof text, entry(index), argument);
    wk_log_write(text);
}

}  // namespace

bool log_is_open()
{
    return log_file != nullptr;
}

bool mps_installed()
{
    return mps_flag;
}

void log_fill_messages()
{
    for (int i = 0; i < WK_LOG_MESSAGES; ++i)
        if (WK_CONTROL.log_messages[i] == nullptr)
            WK_CONTROL.log_messages[i] = built_in_texts[i];
}

bool log_chat_event(int event)
{
    if (!log_is_open() || event < 0 || event >= EVENT_ENTRIES)
        return false;
    wk_log_write(entry(event));
    if (event == LOG_EVENT_PAGE)
        write_entry(ENTRY_PAGE_REASON, WK_CONTROL.page_reason, PAGE_REASON_LINE);
    return true;
}

void log_exit_entry(int error_level)
{
    if (!log_is_open())
        return;
    // A door may switch logging off after the log opened: the closing line
    // is then left out, but the file is still closed.
    if (!WK_CONTROL.disable_logging) {
        const int reason = exit_reason();
        if (reason >= EXIT_CARRIER_LOST && reason <= EXIT_TO_BBS)
            wk_log_write(entry(reason - 1));
        else
            write_entry(ENTRY_EXIT_LEVEL, error_level);
    }
    fclose(log_file);
    log_file = nullptr;
}

void log_note(const std::string &text)
{
    if (log_is_open())
        wk_log_write(text.c_str());
    else
        pending_notes.push_back(text);
}

}  // namespace wk

using namespace wk;

extern "C" WK_API int wk_log_open(void)
{
    ensure_init();
    if (WK_CONTROL.disable_logging || log_is_open())
        return 1;
    log_file = fopen(WK_CONTROL.logfile_name, "a");
    if (log_file == nullptr)
        return 0;
    write_header();
    write_entry(ENTRY_ENTERING, WK_CONTROL.user_name);
    std::vector<std::string> notes;
    notes.swap(pending_notes);
    for (const std::string &note : notes)
        wk_log_write(note.c_str());
    return 1;
}

extern "C" WK_API int wk_log_write(const char *text)
{
    ensure_init();
    if (WK_CONTROL.disable_logging)
        return 1;
    if (!log_is_open() && !wk_log_open())
        return 0;
    const struct tm now = plat::local_time(plat::calendar_now());
    const char *format = now.tm_hour < 10 ? ">  %.1d:%.2d:%.2d  %s\r\n"
                                          : "> %.2d:%.2d:%.2d  %s\r\n";
    fprintf(log_file, format, now.tm_hour, now.tm_min, now.tm_sec, text ? text : "");
    fflush(log_file);
    return 1;
}

extern "C" WK_API int option_logfile(void)
{
    return wk_log_open();
}

extern "C" WK_API void option_mps(void)
{
    mps_flag = true;
}
