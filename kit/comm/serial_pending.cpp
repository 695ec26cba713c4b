/*
 * serial_pending.cpp - the caller's-line entry points of the kit core until
 * the serial port is built: no line, carrier always present.
 */
#include "core/kit_state.h"
#include "core/subsystems.h"

namespace wk {

bool serial_start()
{
    events().serial_in_ended.post();
    events().serial_out_ended.post();
    return true;
}
void serial_prepare_shutdown() {}
bool serial_carrier() { return true; }
void serial_set_dtr(bool) {}
bool serial_close() { return true; }

}  // namespace wk
