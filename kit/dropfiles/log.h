/*
 * log.h - the log's entries that other kit subsystems call.
 *
 * Internal.  The log writes its own entries for the session's chat and page
 * events and for its end; they act only while the log is open, which is
 * what "installing" them at wk_log_open means.
 */
#ifndef JAMBKIT_DROPFILES_LOG_H
#define JAMBKIT_DROPFILES_LOG_H

#include <string>

namespace wk {

// Events of the chat/page entry; each writes log_messages[event].
enum LogEvent {
    LOG_EVENT_SHELL = 6,
    LOG_EVENT_SHELL_RETURN = 7,
    LOG_EVENT_PAGE = 8,
    LOG_EVENT_CHAT_START = 9,
    LOG_EVENT_CHAT_END = 10
};

// The log file is open (its event and exit entries are installed).
bool log_is_open();
// The chat/page event entry (wk_page, wk_chat): events 0 to 11; false when
// the event is refused or the log is not open.
bool log_chat_event(int event);
// A line for this session's log, written when the log opens (or at once
// when it is open already); kept for a log that is never opened.
void log_note(const std::string &text);
// option_mps was called: wk_init is to take the personality that the
// configuration file named (config_personality_requested asks this).
bool mps_installed();

}  // namespace wk

#endif
