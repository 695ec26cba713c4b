/*
 * write_whole.cpp - a whole buffer to a descriptor.
 */
#include "platform/write_whole.h"

#include <unistd.h>

#include <cerrno>

namespace plat {

// Repeats write() on what remains until nothing does; a zero length succeeds without a call.
bool write_whole(int fd, const void *data, size_t length)
{
    const char *p = static_cast<const char *>(data);
    while (length > 0) {
        const ssize_t n = ::write(fd, p, length);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return fails too, since retrying without progress could loop forever.
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace plat
