/*
 * display_pending.cpp - PLACEHOLDER until display files land: no file is
 * ever sent and the terminal is not asked anything.  Delete this file when
 * the display-file code brings the real ones.
 */
#include "core/kit_state.h"
#include "jambkit/control.h"
#include "jambkit/screen.h"

extern "C" WK_API int wk_send_file(const char *)
{
    wk::init_if_needed();
    WK_CONTROL.error = WK_ERR_FILE;
    return 0;
}

extern "C" WK_API void wk_autodetect(void)
{
    wk::init_if_needed();
}
