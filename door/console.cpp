/*
 * console.cpp - the door's own use of the local terminal before wk_init.
 *
 * The kit owns the terminal once it is up; before that the door prints its
 * configuration summary and error messages here and reads the sysop's name
 * for a local session.
 */
#include "console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "jambkit.h"

namespace {

// ANSI colour number of each PC colour 0-7 (and back: the table is its own inverse).
const int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct termios saved_settings;
bool keys_raw = false;
bool silent = false;
bool line_open = false;  // the last text did not end with a newline
struct sigaction saved_term_action;
struct sigaction saved_hangup_action;

// SIGTERM or SIGHUP while the name is read (before the kit is up): the
// terminal gets its modes back and the door ends with error level 1, as it
// would through the kit later.  Only async-signal-safe calls here.
void end_on_signal(int)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    ssize_t ignored = write(STDOUT_FILENO, "\x1b[0m", 4);
    (void)ignored;
    _exit(1);
}

void catch_ending_signals()
{
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &saved_term_action);
    sigaction(SIGHUP, &action, &saved_hangup_action);
}

void release_ending_signals()
{
    sigaction(SIGTERM, &saved_term_action, nullptr);
    sigaction(SIGHUP, &saved_hangup_action, nullptr);
}

void write_all(const char *bytes, size_t length)
{
    if (silent)
        return;
    while (length > 0) {
        const ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n <= 0)
            return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

// A byte from standard input within timeout_ms; -1 when none (or closed).
int read_byte(int timeout_ms)
{
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0)
        return -1;
    unsigned char byte = 0;
    return read(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
}

// How long the console waits for the rest of a key sequence; a terminal
// sends a key's bytes together.
constexpr int SEQUENCE_WAIT_MS = 30;

// The sysop's terminal keys through the kit's decoder; keys it completed
// beyond the one returned wait here.
wk_key_decoder *console_keys = nullptr;
unsigned short decoded[WK_DECODER_MAX_KEYS];
int decoded_count = 0;
int decoded_next = 0;

}  // namespace

const char *console_colour_codes(int attribute, char *buffer, unsigned size)
{
    snprintf(buffer, size, "0;%s3%d;4%d", (attribute & 0x08) ? "1;" : "",
             ANSI_OF_PC[attribute & 7], ANSI_OF_PC[(attribute >> 4) & 7]);
    return buffer;
}

void console_set_silent(bool on)
{
    silent = on;
}

void console_write(int attribute, const char *text)
{
    char codes[24];
    char sequence[32];
    const int n = snprintf(sequence, sizeof sequence, "\x1b[%sm",
                           console_colour_codes(attribute, codes, sizeof codes));
    write_all(sequence, static_cast<size_t>(n));
    const size_t length = strlen(text);
    write_all(text, length);
    if (length > 0)
        line_open = text[length - 1] != '\n' && text[length - 1] != '\r';
}

void console_end_line()
{
    if (line_open)
        write_all("\n\r", 2);
    line_open = false;
}

void console_printf(int attribute, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    console_write(attribute, text);
}

void console_clear()
{
    write_all("\x1b[2J\x1b[H", 7);
}

void console_keys_begin()
{
    if (keys_raw || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_settings) != 0)
        return;
    struct termios raw = saved_settings;
    raw.c_iflag &= ~(ICRNL | INLCR | IXON);
    raw.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    catch_ending_signals();
    keys_raw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    if (!keys_raw)
        release_ending_signals();
}

void console_keys_end()
{
    if (keys_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        release_ending_signals();
    }
    keys_raw = false;
}

int console_read_key()
{
    if (console_keys == nullptr && (console_keys = wk_key_decoder_create()) == nullptr)
        return -1;
    while (decoded_next >= decoded_count) {
        decoded_next = decoded_count = 0;
        const bool pending = wk_key_decoder_pending(console_keys) != 0;
        const int byte = read_byte(pending ? SEQUENCE_WAIT_MS : -1);
        if (byte >= 0)
            decoded_count = wk_key_decoder_feed(console_keys, static_cast<unsigned char>(byte), decoded);
        else if (pending)
            decoded_count = wk_key_decoder_flush(console_keys, decoded);
        else
            return -1;
    }
    return decoded[decoded_next++];
}

void console_fail(int seconds, int exit_code)
{
    console_keys_end();
    write_all("\x1b[0m", 4);
    wk_sleep(seconds);
    exit(exit_code);
}
