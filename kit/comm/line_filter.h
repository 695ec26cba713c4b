/*
 * line_filter.h - transforms between the caller's descriptor and the kit's
 * queues (internal).
 *
 * The serial module reads the caller's bytes from the line and hands them
 * to the input queue; it takes the transmit queue's bytes and writes them
 * to the line.  A filter sits on that path, in both directions, for a line
 * that speaks a protocol or a character set of its own (telnet, UTF-8):
 *
 *   line --read--> input()  --keys-->  input queue, stop keys
 *                     \--to_peer-->  written to the line as they are
 *   transmit queue --> output() --wire--> line
 *
 * Filters form a chain, the first one nearest the line: input passes from
 * the first to the last, output from the last to the first.  Bytes a
 * filter puts in to_peer are already line bytes and pass no other filter.
 *
 * input() runs on the serial input thread and output() on the serial
 * output thread, at the same time: a filter that shares state between its
 * two directions guards it itself.  start() runs once, on the program's
 * thread, before either thread exists.  Each call appends to the strings
 * it is given and keeps whatever it has not finished (a sequence split
 * between two reads) for the next call.
 */
#ifndef JAMBKIT_COMM_LINE_FILTER_H
#define JAMBKIT_COMM_LINE_FILTER_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/line.h"

namespace wk {

class LineFilter {
public:
    virtual ~LineFilter() = default;
    // The line is open; `to_peer` receives what is to be sent first (a
    // protocol's opening negotiation).
    virtual void start(plat::LineKind kind, std::string &to_peer)
    {
        (void)kind;
        (void)to_peer;
    }
    // Bytes read from the line: what the door is to read goes to `keys`,
    // answers owed to the peer go to `to_peer`.
    virtual void input(const unsigned char *bytes, size_t length, std::string &keys,
                       std::string &to_peer) = 0;
    // Bytes the door sent: what goes on the line goes to `wire`.
    virtual void output(const unsigned char *bytes, size_t length, std::string &wire) = 0;
};

using LineFilters = std::vector<std::unique_ptr<LineFilter>>;
// Chooses the filters of a line once its kind is known.
using LineFilterChooser = std::function<LineFilters(plat::LineKind kind)>;

// The filters the kit puts on a line of this kind (none today: bytes pass
// unchanged).  Protocol and character-set codecs are chosen here.
LineFilters default_line_filters(plat::LineKind kind);
// Replaces the chooser used by the next serial start; an empty function
// goes back to default_line_filters.
void line_set_filter_chooser(LineFilterChooser chooser);
// The filters for a line: the chooser's, else default_line_filters.
LineFilters choose_line_filters(plat::LineKind kind);

// Runs bytes from the line through a chain: keys for the queue, answers
// for the peer.  (The serial input thread's step; also used by tests.)
void filter_input(LineFilters &filters, const unsigned char *bytes, size_t length,
                  std::string &keys, std::string &to_peer);
// Runs bytes for the caller through a chain, last filter first.
void filter_output(LineFilters &filters, const unsigned char *bytes, size_t length,
                   std::string &wire);

}  // namespace wk

#endif
