/*
 * helpers_pending.cpp - the door-wide helpers until the start-up and the
 * status window are built: plain versions that write to the kit.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "door.h"
#include "jambkit.h"

char game_dir[128];

const char *game_path(const char *name)
{
    static char paths[4][256];
    static int next = 0;
    char *path = paths[next];
    next = (next + 1) % 4;
    snprintf(path, sizeof paths[0], "%s%s", game_dir, name);
    return path;
}

void log_line(const char *, ...) {}

void press_a_key()
{
    wk_disp_str("< Press a Key >");
    wk_get_key(1);
}

void fatal_error(const char *text)
{
    wk_printf("Critical Error:  %s!  Please notify sysop!\n\r", text);
    wk_exit(0, 0);
    for (;;) {
    }
}

void status_message(const char *format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    wk_disp_str(text);
}
