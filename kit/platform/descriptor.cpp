/*
 * descriptor.cpp - descriptor kinds and terminal sizes.
 */
#include "platform/descriptor.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool descriptor_is_socket(int fd)
{
    struct stat status {};
    return fd >= 0 && fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

int terminal_rows(int fd)
{
    struct winsize size {};
    // The isatty test keeps the size request to terminals; one with no size set reports ws_row as
    // 0, the same answer as a failure.
    if (fd < 0 || !isatty(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_row;
}

}  // namespace plat
