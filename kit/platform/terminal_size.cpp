/* terminal_size.cpp - TIOCGWINSZ on standard output. */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace plat {

// Writes the outputs only when the kernel reports nonzero columns and rows, so a caller's preset
// values survive a false return.
bool terminal_size(int *columns, int *rows)
{
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return false;
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
}

}  // namespace plat
