/*
 * output_pending.cpp - placeholders for wk_putch, wk_set_attrib and
 * wk_send_file until the output core and the display-file sender are in
 * this tree.  They are weak, so the real operations replace them at link
 * time as soon as they arrive; then this file and output_pending.h go.
 */
#include "comm/output_pending.h"

#include "core/kit_state.h"
#include "jambkit/control.h"
#include "jambkit/output.h"

extern "C" WK_API __attribute__((weak)) void wk_putch(int ch)
{
    const char text[2] = {static_cast<char>(ch), '\0'};
    wk_disp_str(text);
}

// Placeholder: no colours yet.
extern "C" WK_API __attribute__((weak)) void wk_set_attrib(int) {}

// Placeholder: no display files yet; every file is "not found".
extern "C" WK_API __attribute__((weak)) int wk_send_file(const char *)
{
    wk::ensure_init();
    WK_CONTROL.error = WK_ERR_FILE;
    return 0;
}
