/*
 * helpers.cpp - the small helpers that every part of the door uses: data
 * file paths, log lines, the key prompt and the fatal data error.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "door.h"
#include "jambkit.h"
#include "rip/rip.h"

namespace {

constexpr int PATH_BUFFERS = 8;
constexpr unsigned char CTRL_Q = 17;
constexpr unsigned char CTRL_S = 19;
constexpr int YELLOW = 0x0E;

constexpr char KEY_PROMPT[] = "< Press a Key >";
constexpr int KEY_PROMPT_LENGTH = sizeof KEY_PROMPT - 1;

// A RIP caller's key prompt: the text drawn at the cursor and a "Click"
// button on the same text row after it, the scene closed so the button works.
void send_rip_key_prompt()
{
    const int column = wk_wherex();
    const int row = wk_wherey();
    rip_colour(YELLOW);
    rip_text_at(text_x(column, 0), text_y(row, 0), KEY_PROMPT);
    const int button = column + KEY_PROMPT_LENGTH + 1;
    rip_button_style(0, 0, 2, 0x8722, 2, 15, 0, 15, 8, 7, 0, 2, 12, 0);
    rip_button(text_x(button, 4), text_y(row, 0), text_x(button + 7, 4), text_y(row + 1, -1), 0, 0,
               "", "Click", "C");
    rip_no_more();
}

}  // namespace

void copy_text(char *dest, size_t size, const char *src)
{
    strncpy(dest, src, size - 1);
    dest[size - 1] = '\0';
}

char *trim_blanks(char *text)
{
    size_t start = 0;
    while (text[start] == ' ')
        ++start;
    size_t end = strlen(text);
    while (end > start && text[end - 1] == ' ')
        --end;
    memmove(text, text + start, end - start);
    text[end - start] = '\0';
    return text;
}

const char *game_path(const char *name)
{
    static char paths[PATH_BUFFERS][256];
    static int next = 0;
    char *path = paths[next];
    next = (next + 1) % PATH_BUFFERS;
    snprintf(path, sizeof paths[0], "%s%s", game_dir, name);
    return path;
}

void log_line(const char *format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    wk_log_write(text);
}

void press_a_key()
{
    const int attribute = wk_get_attrib();
    wk_set_attrib((attribute & 0xF0) | YELLOW);
    if (wk_control.user_rip)
        send_rip_key_prompt();
    rip_puts(KEY_PROMPT);
    wait_for_a_key();
    wk_set_attrib(attribute);
}

void wait_for_a_key()
{
    int key;
    do
        key = wk_read_key();
    while (key == CTRL_S || key == CTRL_Q);
}

void end_door(int error_level)
{
    wk_exit(error_level, 0);
    // wk_exit returns only when a test asked it to; the door still ends here.
    exit(error_level);
}

void fatal_error(const char *text)
{
    wk_clr_scr();
    wk_printf("\207flashing bright red\207Critical Error:  %s!  Please notify sysop!\n\r", text);
    log_line("Critical Error:  %s!", text);
    press_a_key();
    end_door(0);
}
