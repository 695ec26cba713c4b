/*
 * chat_state.h - what the page and the chat share (internal).
 */
#ifndef JAMBKIT_SYSOP_CHAT_STATE_H
#define JAMBKIT_SYSOP_CHAT_STATE_H

namespace wk {

// Set by wk_chat when a chat starts; the page's rings end when they see it.
bool chat_started();
void clear_chat_started();

}  // namespace wk

#endif
