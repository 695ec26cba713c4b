/*
 * line_plan.h - how the caller reaches the door on a Linux BBS, and the
 * filters between the caller's line and the kit's queues (internal).
 *
 * wk_init decides it once, from the door's switches and door.cfg (the
 * line_* fields of the control record) and from the drop file, by the
 * table of hosts (dropfiles/hosts.h):
 *   - a local session: no line;
 *   - standard input/output: the caller is the door's own terminal, pipes
 *     or socket; the sysop's console is then not there;
 *   - an inherited descriptor: the drop file's handle, or the one given
 *     with -H:<fd> / SocketHandle whatever the drop file says.
 * The host's row says whether a socket speaks telnet; -RAW and -TELNET
 * say otherwise.  UTF-8 is the caller's choice on any line.  A handle that
 * cannot be the caller's line is refused, never taken for another one.
 */
#ifndef JAMBKIT_COMM_LINE_PLAN_H
#define JAMBKIT_COMM_LINE_PLAN_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/subsystems.h"
#include "dropfiles/hosts.h"

namespace wk {

struct LinePlan {
    CallerLine kind = CallerLine::local;
    int input_fd = -1;    // where the caller's bytes are read
    int output_fd = -1;   // where the bytes for the caller are written
    bool telnet = false;  // the line speaks telnet
    bool utf8 = false;    // the caller's terminal shows UTF-8
    bool avatar = false;  // AVATAR commands pass the UTF-8 filter untouched
    const char *host = "";  // the row of the table of hosts that matched
    std::string refused;  // why the handle cannot be the caller's line ("" when it can)
};

// line_prepare, line_choose and line_apply_window_size are declared for
// the kit core in core/subsystems.h.  What line_choose decided:
const LinePlan &line_plan();
// Hands the codecs of the plan to the caller's line (comm/line_join.cpp);
// called by line_choose.
void line_join_codecs();
// Decides the line from the control record and the drop file, without
// touching anything (for line_choose and the tests).
LinePlan plan_caller_line();

// The bytes between the line and the queues: telnet nearest the line, then
// UTF-8.  The caller's line owns one and calls it from its input and output
// threads (input only from one thread, output only from one; the two
// directions share no state).
class CallerCodecs {
public:
    explicit CallerCodecs(const LinePlan &plan);
    ~CallerCodecs();
    // What the door sends before anything else (the telnet requests).
    std::string greeting();
    // Bytes read from the caller: keys for the input queue, and the
    // answers the caller's side must get.
    void input(const uint8_t *bytes, size_t length, std::string &keys, std::string &reply);
    // Bytes from the transmit queue as they go on the wire.
    void output(const char *bytes, size_t length, std::string &wire);

private:
    struct Codecs;
    std::unique_ptr<Codecs> codecs_;
};

}  // namespace wk

#endif
