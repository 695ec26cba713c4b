/*
 * status_pending.cpp - PLACEHOLDER status window until it lands: the text
 * is written where the cursor stands, on a line of its own.
 */
#include <cstdarg>
#include <cstdio>

#include "door.h"
#include "jambkit.h"

void status_message(const char *format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    wk_disp_str("\n\r");
    wk_disp_str(text);
}
