/*
 * log_pending.cpp - the log entry points of the kit core until the log is
 * built: no log is kept.
 */
#include "core/subsystems.h"

namespace wk {

void log_fill_messages() {}
void log_exit_entry(int) {}

}  // namespace wk
