/*
 * line_controls.cpp - the two line controls a door may call directly:
 * carrier detect (wk_carrier) and DTR (wk_set_dtr).  A local session has
 * no line, so both report WK_ERR_LOCAL.
 */
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/output.h"

using namespace wk;

extern "C" WK_API int wk_carrier(void)
{
    init_if_needed();
    if (WK_CONTROL.baud == 0) {
        WK_CONTROL.error = WK_ERR_LOCAL;
        return 0;
    }
    return serial_carrier() ? 1 : 0;
}

extern "C" WK_API void wk_set_dtr(unsigned char state)
{
    init_if_needed();
    if (WK_CONTROL.baud == 0) {
        WK_CONTROL.error = WK_ERR_LOCAL;
        return;
    }
    serial_set_dtr(state != 0);
}
