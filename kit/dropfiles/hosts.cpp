/*
 * hosts.cpp - the table of hosts and the row a hand-over matches.
 */
#include "dropfiles/hosts.h"

#include <strings.h>

#include <climits>
#include <cstring>

#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/descriptor.h"

namespace wk {
namespace {

constexpr HostDrop DOOR32 = HostDrop::door32;
constexpr HostDrop OLDER = HostDrop::older;
constexpr HostDrop ANY_DROP = HostDrop::any;
constexpr HostHandle NONE = HostHandle::none;
constexpr HostHandle SOCKET = HostHandle::socket;
constexpr HostHandle GIVEN = HostHandle::given;
constexpr HostHandle ANY = HostHandle::any;
constexpr CallerLine LOCAL = CallerLine::local;
constexpr CallerLine FD = CallerLine::descriptor;
constexpr CallerLine STDIO = CallerLine::standard_io;
constexpr TimeUnit MIN = TimeUnit::minutes;
constexpr TimeUnit SEC = TimeUnit::seconds;
constexpr NameLine ALIAS = NameLine::alias;
constexpr NameLine REAL = NameLine::real;

// Tried in order.  Synchronet relays through a loopback socket it has
// already taken telnet off; WWIV hands over the caller's own telnet socket
// with comm type 0 and counts line 9 in seconds; every host shows its
// callers by their alias.
const HostRow ROWS[] = {
    // host                                     drop    line 4        comm  handle  switches      line   telnet time name
    {"WWIV, STDIO chain",                       DOOR32, "WWIV",       ANY_COMM_TYPE, ANY, SWITCH_STDIO, STDIO, false, SEC, ALIAS},
    {"standard I/O (-STDIO)",                   ANY_DROP, "",         ANY_COMM_TYPE, ANY, SWITCH_STDIO, STDIO, false, MIN, ALIAS},
    {"Synchronet, socket I/O",                  DOOR32, "Synchronet", ANY_COMM_TYPE, SOCKET, 0,     FD,    false, MIN, ALIAS},
    {"WWIV, DOOR32 (Socket) chain",             DOOR32, "WWIV",       ANY_COMM_TYPE, SOCKET, 0,     FD,    true,  SEC, ALIAS},
    {"WWIV, a local session",                   DOOR32, "WWIV",       COMM_LOCAL, ANY,    0,        LOCAL, false, SEC, ALIAS},
    {"DOOR32.SYS telnet socket",                DOOR32, "",           COMM_TELNET, SOCKET, 0,       FD,    true,  MIN, ALIAS},
    {"DOOR32.SYS comm type 0 with a socket",    DOOR32, "",           COMM_LOCAL, SOCKET, 0,        FD,    true,  MIN, ALIAS},
    {"-H naming a socket, older drop file",     OLDER,  "",           ANY_COMM_TYPE, SOCKET, SWITCH_HANDLE, FD, true, MIN, REAL},
    {"-H naming another descriptor",            ANY_DROP, "",         ANY_COMM_TYPE, GIVEN, SWITCH_HANDLE, FD, false, MIN, ALIAS},
    {"DOOR32.SYS local session",                DOOR32, "",           COMM_LOCAL, ANY,    0,        LOCAL, false, MIN, ALIAS},
    {"DOOR32.SYS caller without a handle",      DOOR32, "",           ANY_COMM_TYPE, NONE, 0,       STDIO, false, MIN, ALIAS},
    {"DOOR32.SYS serial line or descriptor",    DOOR32, "",           ANY_COMM_TYPE, GIVEN, 0,      FD,    false, MIN, ALIAS},
    {"older drop file, the BBS's descriptor",   OLDER,  "",           COMM_SERIAL, GIVEN, 0,        FD,    false, MIN, REAL},
    {"local, or a serial port the door opens",  ANY_DROP, "",         ANY_COMM_TYPE, ANY, 0,        LOCAL, false, MIN, REAL},
};

bool handle_matches(HostHandle wanted, const HandOver &given)
{
    switch (wanted) {
    case HostHandle::none: return given.handle < 0;
    case HostHandle::socket: return given.handle >= 0 && given.handle_is_socket;
    case HostHandle::given: return given.handle >= 0;
    case HostHandle::any: return true;
    }
    return false;
}

bool row_matches(const HostRow &row, const HandOver &given)
{
    if (row.drop != HostDrop::any && row.drop != given.drop)
        return false;
    if (row.software[0] != '\0' &&
        strncasecmp(given.software.c_str(), row.software, strlen(row.software)) != 0)
        return false;
    if (row.comm_type != ANY_COMM_TYPE && row.comm_type != given.comm_type)
        return false;
    return (row.switches & given.switches) == row.switches && handle_matches(row.handle, given);
}

}  // namespace

const HostRow *host_rows(size_t *count)
{
    *count = sizeof ROWS / sizeof ROWS[0];
    return ROWS;
}

const HostRow &host_row_for(const HandOver &given)
{
    for (const HostRow &row : ROWS)
        if (row_matches(row, given))
            return row;
    return ROWS[sizeof ROWS / sizeof ROWS[0] - 1];
}

void add_switches(HandOver *given)
{
    const wk_control_t &c = WK_CONTROL;
    if (c.line_stdio)
        given->switches |= SWITCH_STDIO;
    if (c.line_handle_given) {
        given->switches |= SWITCH_HANDLE;
        given->handle = c.line_handle;
    }
    given->handle_is_socket =
        given->handle >= 0 && given->handle <= INT_MAX &&
        plat::descriptor_is_socket(static_cast<int>(given->handle));
}

HandOver session_hand_over()
{
    const wk_control_t &c = WK_CONTROL;
    const DropState &state = drop_state();
    if (c.drop_file_type == WK_DROP_DOOR32) {
        Door32Head head;
        head.comm_type = state.door32_comm_type;
        head.handle = state.door32_handle;
        head.software = state.door32_software;
        return door32_hand_over(head);
    }
    HandOver given;
    if (c.baud != 0 && !c.open_port) {
        given.comm_type = COMM_SERIAL;
        given.handle = c.port_handle;
    }
    add_switches(&given);
    return given;
}

bool usable_line_handle(long handle)
{
    if (handle < 0 || handle > INT_MAX)
        return false;
    return handle > 2 || plat::descriptor_is_socket(static_cast<int>(handle));
}

}  // namespace wk
