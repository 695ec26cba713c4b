/*
 * line_input_fuzz.cpp - the input side of the caller's line on arbitrary
 * bytes from the caller, arriving split at arbitrary points.
 *
 * The first byte chooses the line (a socket pair or a pseudo-terminal) and
 * the size of the door's reads; the second seeds where the rest is cut into
 * writes.  The door's end is adopted and made raw as a handed-over line is,
 * and what it reads runs through the filters the kit chooses for that kind
 * of line.  Nothing may crash, every byte written must be read, and with no
 * filter on the line the keys must be exactly the caller's bytes.
 */
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "comm/line_filter.h"
#include "platform/line.h"

namespace {

constexpr size_t LARGEST_WRITE = 1024;  // below a pseudo-terminal's buffer

struct Ends {
    int door = -1;
    int caller = -1;
};

// Made once: a socket pair and a pseudo-terminal, reused for every input.
Ends make_socket_pair()
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        abort();
    return {fds[0], fds[1]};
}

Ends make_pty()
{
    Ends ends;
    if (openpty(&ends.caller, &ends.door, nullptr, nullptr, nullptr) != 0)
        abort();
    return ends;
}

void write_all(int fd, const uint8_t *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n <= 0)
            abort();
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Ends socket_ends = make_socket_pair();
    static const Ends pty_ends = make_pty();
    if (size < 2)
        return 0;
    const bool on_pty = (data[0] & 0x80) != 0;
    const size_t read_size = 1 + (data[0] & 0x7F) * 2;
    uint32_t cut_state = data[1] | 1u;
    data += 2;
    size -= 2;

    const Ends &ends = on_pty ? pty_ends : socket_ends;
    plat::Line line;
    if (line.adopt(ends.door) != 0 || line.make_raw() != 0)
        abort();
    wk::LineFilters filters = wk::choose_line_filters(line.kind());
    const bool plain = filters.empty();
    std::string keys;
    std::string to_peer;
    unsigned char buffer[256];
    size_t offset = 0;
    while (offset < size) {
        cut_state = cut_state * 1103515245u + 12345u;
        size_t part = 1 + (cut_state >> 16) % LARGEST_WRITE;
        if (part > size - offset)
            part = size - offset;
        write_all(ends.caller, data + offset, part);
        offset += part;
        for (size_t got = 0; got < part;) {
            const long n = line.read(buffer, read_size, 1000);
            if (n <= 0)
                abort();  // written bytes must arrive, and the line must not look gone
            got += static_cast<size_t>(n);
            wk::filter_input(filters, buffer, static_cast<size_t>(n), keys, to_peer);
        }
    }
    if (plain && (keys.size() != size || keys.compare(0, size, reinterpret_cast<const char *>(data), size) != 0))
        abort();
    line.restore();
    line.close();
    return 0;
}
