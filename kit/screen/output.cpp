/*
 * output.cpp - text to both sides: wk_disp, wk_disp_str, wk_putch,
 * wk_repeat, and wk_printf with its embedded colours.
 *
 * In a wk_printf text the colour delimiter (colour_delimiter) encloses
 * colour words, decoded by wk_colour_config, and the prefix byte
 * (attrib_prefix_char) is followed by a raw attribute byte.  Either byte
 * set to 0 switches its feature off.  Control bytes never reach either
 * side; everything between them goes out exactly as formatted.
 */
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "comm/line_out.h"
#include "core/kernel.h"
#include "core/kit_state.h"
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "screen/local_screen.h"
#include "screen/output_core.h"

namespace wk {
namespace {

constexpr size_t PRINTF_BUFFER = 1024;
constexpr size_t WORD_LIMIT = 39;

char printf_buffer[PRINTF_BUFFER];
// wk_printf running now; a call from inside it (a kernel hook printing)
// gets a buffer of its own instead of overwriting the one being scanned.
int printf_depth = 0;

// Colour-word table positions with a meaning of their own.
enum { WORD_BROWN = 8, WORD_GREY = 9, WORD_BRIGHT = 10, WORD_FLASHING = 11, COLOUR_WORDS = 12 };

bool ends_word(char c)
{
    return c == '\0' || c == ' ' || c == '\t' ||
           (COLOUR_CHECK_CHAR != 0 && c == static_cast<char>(COLOUR_CHECK_CHAR));
}

// Position of the upper-cased word in the colour table, or -1.
int colour_word(const char *word, size_t length)
{
    char upper[WORD_LIMIT + 1];
    const size_t n = length < WORD_LIMIT ? length : WORD_LIMIT;
    for (size_t i = 0; i < n; ++i)
        upper[i] = static_cast<char>(toupper(static_cast<unsigned char>(word[i])));
    upper[n] = '\0';
    for (int i = 0; i < COLOUR_WORDS; ++i) {
        const char *name = WK_CONTROL.colour_names[i];
        if (name[0] == upper[0] && strcmp(upper, name) == 0)  // most differ at once
            return i;
    }
    return -1;
}

int colour_of_word(int position)
{
    if (position == WORD_BROWN)
        return 6;
    if (position == WORD_GREY)
        return 7;
    return position;
}

// A run of text between colours to both sides; the kernel runs around the
// whole text, not around each run.
void flush_run(const char *start, const char *end)
{
    if (end <= start)
        return;
    const size_t length = static_cast<size_t>(end - start);
    send_remote(start, length);
    screen_write(reinterpret_cast<const uint8_t *>(start), length);
}

// Scans a formatted text for colour names and raw attributes.  Returns
// false when it held neither control byte, so nothing was sent yet.  The
// caller runs the kernel before and after.
bool send_with_colours(const char *text, char delimiter, char prefix)
{
    bool controlled = false;
    const char *run = text;
    const char *p = text;
    while (*p) {
        if (delimiter != 0 && *p == delimiter) {
            controlled = true;
            flush_run(run, p);
            if (p[1] == '\0')
                return true;
            wk_set_attrib(wk_colour_config(p + 1));
            p = COLOUR_END_POS;
            if (*p == '\0')
                return true;
            run = ++p;  // past the closing delimiter
        } else if (prefix != 0 && *p == prefix) {
            controlled = true;
            flush_run(run, p);
            if (p[1] == '\0')
                return true;
            wk_set_attrib(static_cast<signed char>(p[1]));
            p += 2;
            run = p;
        } else {
            ++p;
        }
    }
    if (controlled)
        flush_run(run, p);
    return controlled;
}

int format_and_send(char *buffer, size_t size, const char *format, va_list args)
{
    const int n = vsnprintf(buffer, size, format, args);
    if (n < 0)
        return n;
    const wk_control_t &c = WK_CONTROL;
    const char delimiter = static_cast<char>(c.colour_delimiter);
    const char prefix = static_cast<char>(c.attrib_prefix_char);
    if (delimiter == 0 && prefix == 0) {
        wk_disp_str(buffer);
        return n;
    }
    // A nested call (from a kernel hook) hands the outer call's state back.
    const uint8_t outer_check = COLOUR_CHECK_CHAR;
    COLOUR_CHECK_CHAR = c.colour_delimiter;
    wk_kernel();
    if (!send_with_colours(buffer, delimiter, prefix))
        flush_run(buffer, buffer + strlen(buffer));
    COLOUR_CHECK_CHAR = outer_check;
    wk_kernel();
    return n;
}

}  // namespace

void send_remote(const char *bytes, size_t length)
{
    if (WK_CONTROL.baud != 0)
        com_send_buffer(bytes, length);
}

bool caller_has_graphics()
{
    return WK_CONTROL.user_ansi || WK_CONTROL.user_avatar;
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_disp(const char *bytes, int length, unsigned char echo)
{
    init_if_needed();
    if (bytes == nullptr || length <= 0)
        return;
    wk_kernel();
    send_remote(bytes, static_cast<size_t>(length));
    if (echo)
        screen_write(reinterpret_cast<const uint8_t *>(bytes), static_cast<size_t>(length));
    wk_kernel();
}

extern "C" WK_API void wk_disp_str(const char *text)
{
    init_if_needed();
    if (text == nullptr)
        return;
    wk_kernel();
    send_remote(text, strlen(text));
    phys_cputs(text);
    wk_kernel();
}

extern "C" WK_API void wk_putch(int ch)
{
    init_if_needed();
    phys_putch(static_cast<unsigned char>(ch));
    if (WK_CONTROL.baud != 0)
        com_send_char(static_cast<char>(ch));
    kernel_pace();
}

extern "C" WK_API int wk_printf(const char *format, ...)
{
    init_if_needed();
    if (format == nullptr)
        return 0;
    char nested_buffer[PRINTF_BUFFER];
    char *buffer = printf_depth == 0 ? printf_buffer : nested_buffer;
    ++printf_depth;
    va_list args;
    va_start(args, format);
    const int n = format_and_send(buffer, PRINTF_BUFFER, format, args);
    va_end(args);
    --printf_depth;
    return n;
}

extern "C" WK_API void wk_repeat(unsigned char ch, unsigned char count)
{
    init_if_needed();
    if (count == 0)
        return;
    static char repeat_buffer[256];
    memset(repeat_buffer, ch, count);
    repeat_buffer[count] = '\0';
    screen_write(reinterpret_cast<const uint8_t *>(repeat_buffer), count);
    if (WK_CONTROL.user_avatar) {
        const char command[3] = {0x19, static_cast<char>(ch), static_cast<char>(count)};
        send_remote(command, sizeof command);
    } else {
        send_remote(repeat_buffer, count);
    }
}

extern "C" WK_API unsigned char wk_colour_config(const char *text)
{
    init_if_needed();
    uint8_t attr = 7;
    bool colour_seen = false;
    if (text == nullptr) {
        COLOUR_END_POS = nullptr;
        return attr;
    }
    const char stop = static_cast<char>(COLOUR_CHECK_CHAR);
    const char *p = text;
    while (*p && !(stop != 0 && *p == stop)) {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char *word = p;
        while (!ends_word(*p))
            ++p;
        if (p == word)
            break;  // only blanks before the end or the delimiter
        const int position = colour_word(word, static_cast<size_t>(p - word));
        if (position == WORD_BRIGHT) {
            attr |= 0x08;
        } else if (position == WORD_FLASHING) {
            attr |= 0x80;
        } else if (position >= 0) {
            const int colour = colour_of_word(position);
            if (!colour_seen)
                attr = static_cast<uint8_t>((attr & 0xF8) | colour);
            else
                attr = static_cast<uint8_t>((attr & 0x8F) | (colour << 4));
            colour_seen = true;
        }
    }
    COLOUR_END_POS = const_cast<char *>(p);
    return attr;
}
