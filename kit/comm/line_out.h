/*
 * line_out.h - the bytes for the caller's terminal (internal).
 *
 * The output core hands every byte for a remote caller to these two entry
 * points.  The serial port registers its transmit queue here when it starts;
 * until then, and in tests, the bytes go to the capture sink (if one is set)
 * and are otherwise dropped.
 */
#ifndef JAMBKIT_COMM_LINE_OUT_H
#define JAMBKIT_COMM_LINE_OUT_H

#include <cstddef>
#include <functional>

namespace wk {

using LineSink = std::function<void(const char *bytes, size_t length)>;

// Queues a run of bytes for the caller.
void com_send_buffer(const char *bytes, size_t length);
// Queues one byte for the caller.
void com_send_char(char byte);

// Where the serial transmit queue plugs in: it receives every byte sent.
// An empty function unplugs it.
void line_set_transmitter(LineSink transmitter);
// Test seam: also hands every byte sent to `capture`; empty to stop.
void line_set_capture(LineSink capture);

}  // namespace wk

#endif
