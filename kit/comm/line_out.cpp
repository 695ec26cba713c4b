/*
 * line_out.cpp - hands the caller's bytes to the transmit queue and the
 * test capture.  Both are set before output starts (serial start-up, a
 * test's set-up) and only called from the program thread.
 */
#include "comm/line_out.h"

#include <utility>

namespace wk {
namespace {

LineSink transmitter;
LineSink capture;

}  // namespace

void com_send_buffer(const char *bytes, size_t length)
{
    if (length == 0)
        return;
    if (transmitter)
        transmitter(bytes, length);
    if (capture)
        capture(bytes, length);
}

void com_send_char(char byte)
{
    com_send_buffer(&byte, 1);
}

void line_set_transmitter(LineSink sink)
{
    transmitter = std::move(sink);
}

void line_set_capture(LineSink sink)
{
    capture = std::move(sink);
}

}  // namespace wk
