/*
 * pending.cpp - the screen entry points of the kit core until the local
 * screen image, its video thread and the output core are built: text goes
 * straight to the local console.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/kernel.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/output.h"
#include "platform/console.h"

namespace wk {

bool video_start() { return true; }
void video_shutdown() {}
void screen_set_output_rows(int, int) {}
void screen_reset_for_exit(bool) {}
void *screen_open_notice(const char *, int, int, int, int, unsigned char, int, int) { return nullptr; }
void screen_close_notice(void *) {}
void random_seed(uint32_t) {}

void screen_show_warning(const char *text)
{
    wk_disp_str(text);
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_disp_str(const char *text)
{
    init_if_needed();
    plat::console_write(text, strlen(text));
    kernel_pace();
}

extern "C" WK_API int wk_printf(const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    wk_disp_str(text);
    return n;
}

extern "C" WK_API void wk_set_cursor(int row, int column)
{
    wk_printf("\x1b[%d;%dH", row, column);
}

extern "C" WK_API void wk_clr_scr(void)
{
    init_if_needed();
}
