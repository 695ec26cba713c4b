/*
 * chat_log_pending.cpp - PLACEHOLDER until the log is built: the log's
 * chat/page event entry, which the log installs when it opens.  No log is
 * kept yet, so the events are dropped.  Remove this file when the log
 * provides log_chat_event.
 */
#include "sysop/chat_state.h"

namespace wk {

void log_chat_event(int) {}

}  // namespace wk
