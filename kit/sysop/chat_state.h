/*
 * chat_state.h - what the page and the chat share (internal), and the
 * log's chat/page events they report.
 */
#ifndef JAMBKIT_SYSOP_CHAT_STATE_H
#define JAMBKIT_SYSOP_CHAT_STATE_H

namespace wk {

// Set by wk_chat when a chat starts; the page's rings end when they see it.
bool chat_started();
void clear_chat_started();

// Log events of paging and chat.
enum ChatLogEvent { LOG_PAGING = 8, LOG_CHAT_BEGINS = 9, LOG_CHAT_ENDS = 10 };
// Writes a chat/page event to the log when the log is open.
void log_chat_event(int event);

}  // namespace wk

#endif
