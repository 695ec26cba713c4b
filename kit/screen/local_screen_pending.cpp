/*
 * local_screen_pending.cpp - PLACEHOLDER until the local screen image
 * lands: the cursor is reported at the top left and the attribute is the
 * last one set.  Delete this file when the local screen brings the real ones.
 */
#include "jambkit/control.h"
#include "jambkit/screen.h"

extern "C" WK_API int wk_wherex(void) { return 1; }
extern "C" WK_API int wk_wherey(void) { return 1; }

extern "C" WK_API int wk_get_attrib(void)
{
    return WK_CONTROL.cur_attrib < 0 ? 7 : WK_CONTROL.cur_attrib;
}
