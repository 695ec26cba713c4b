/*
 * console.cpp - the local terminal's raw mode, writes and byte reads.
 */
#include "platform/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace plat {
namespace {

struct termios saved_settings;
std::atomic<bool> raw_active{false};
bool restore_registered = false;

void write_all(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n <= 0)
            return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

}  // namespace

bool console_is_terminal()
{
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

bool console_enter_raw()
{
    if (raw_active)
        return true;
    if (!console_is_terminal() || tcgetattr(STDIN_FILENO, &saved_settings) != 0)
        return false;
    struct termios raw = saved_settings;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
        return false;
    raw_active = true;
    if (!restore_registered) {
        restore_registered = true;
        atexit(console_restore);
    }
    return true;
}

void console_restore()
{
    if (raw_active.exchange(false))
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
}

void console_write(const char *bytes, size_t length)
{
    write_all(STDOUT_FILENO, bytes, length);
}

void console_write_message(const char *text, size_t length)
{
    if (!raw_active) {
        write_all(STDOUT_FILENO, text, length);
        return;
    }
    // Raw output has no newline translation; keep diagnostics readable.
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            write_all(STDOUT_FILENO, "\r", 1);
        write_all(STDOUT_FILENO, text + i, 1);
    }
}

void console_beep()
{
    if (isatty(STDOUT_FILENO))
        write_all(STDOUT_FILENO, "\a", 1);
}

int console_read_byte(unsigned char *byte, int timeout_ms)
{
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&p, 1, timeout_ms);
    if (ready <= 0)
        return 0;
    const ssize_t n = read(STDIN_FILENO, byte, 1);
    if (n == 1)
        return 1;
    return n == 0 ? -1 : 0;
}

}  // namespace plat
