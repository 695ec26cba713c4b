/*
 * input_str_pending.cpp - PLACEHOLDER until the line input lands: a plain
 * wk_input_str (Backspace, the accepted range, Enter) so that wk_page can
 * ask its reason.  Delete with input_str_pending.h when the real one comes.
 */
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "sysop/input_str_pending.h"

extern "C" WK_API void wk_input_str(char *buffer, int max, unsigned char low, unsigned char high)
{
    if (buffer == nullptr) {
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return;
    }
    int length = 0;
    for (;;) {
        const unsigned char key = wk_get_key(1);
        if (key == '\r')
            break;
        if (key == '\b' && length > 0) {
            wk_disp_str("\b \b");
            --length;
        } else if (key >= low && key <= high && key <= 127 && length < max) {
            const char echo[2] = {static_cast<char>(key), '\0'};
            wk_disp_str(echo);
            buffer[length++] = static_cast<char>(key);
        }
    }
    buffer[length] = '\0';
    wk_disp_str("\n\r");
}
