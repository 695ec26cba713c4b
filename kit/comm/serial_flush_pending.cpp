/*
 * serial_flush_pending.cpp - the caller's-line flushes until the serial
 * port is built: with no line there is nothing to flush.
 */
#include "core/subsystems.h"

namespace wk {

void com_flush_input() {}
void com_purge_output() {}

}  // namespace wk
