/*
 * hosts.h - how each Linux BBS host hands a caller to a door, as one table.
 *
 * A host is known by what it writes: the drop file, DOOR32.SYS line 1 (the
 * comm type), line 2 (the handle) and line 4 (the BBS software), and by the
 * switches its sysop puts on the door's command line.  The first row that
 * matches decides the caller's line (standard I/O, an inherited
 * descriptor, or none), whether that line speaks telnet, whether line 9
 * counts minutes or seconds, and which line names the caller.  -RAW,
 * -TELNET and -SECONDS (door.cfg RawSocket, TelnetSocket, TimeInSeconds)
 * then say otherwise for hosts the table does not know.
 *
 * The rows are what real hosts were seen to write; tests start the door
 * the way each row describes.
 */
#ifndef JAMBKIT_DROPFILES_HOSTS_H
#define JAMBKIT_DROPFILES_HOSTS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace wk {

// Where the caller's bytes come and go.
enum class CallerLine { local, descriptor, standard_io };

enum class HostDrop : uint8_t { door32, older, any };  // DOOR32.SYS, the older files
// What the handle is: none (-1), an open socket, any number, or either.
enum class HostHandle : uint8_t { none, socket, given, any };
enum class TimeUnit : uint8_t { minutes, seconds };
enum class NameLine : uint8_t { alias, real };          // DOOR32.SYS line 7 or line 6

// Switches a row asks for (bits).
enum HostSwitch : uint8_t { SWITCH_NONE = 0, SWITCH_STDIO = 1, SWITCH_HANDLE = 2 };

constexpr int ANY_COMM_TYPE = -1;
// Comm types as DOOR32.SYS line 1 writes them; an older drop file counts
// as local (speed 0 or a port the kit opens) or serial (a handle).
constexpr int COMM_LOCAL = 0, COMM_SERIAL = 1, COMM_TELNET = 2;

struct HostRow {
    const char *host;       // who hands over a caller this way
    HostDrop drop;
    const char *software;   // DOOR32.SYS line 4 begins with it ("" any)
    int comm_type;          // line 1, or ANY_COMM_TYPE
    HostHandle handle;
    uint8_t switches;       // HostSwitch bits that must be given
    CallerLine line;
    bool telnet;            // the line speaks telnet
    TimeUnit time;          // of DOOR32.SYS line 9
    NameLine name;          // the line of DOOR32.SYS that names the caller
};

// What the door was given, as the table reads it.
struct HandOver {
    HostDrop drop = HostDrop::older;
    std::string software;
    int comm_type = COMM_LOCAL;
    long handle = -1;       // the handle in force: -H's, else the drop file's
    bool handle_is_socket = false;
    uint8_t switches = SWITCH_NONE;
};

// Puts the switches of the control record on a hand-over: -STDIO, and
// -H (whose descriptor replaces the drop file's handle).
void add_switches(HandOver *given);

// The table, in the order rows are tried; the last row matches anything.
const HostRow *host_rows(size_t *count);
// The first row that matches.
const HostRow &host_row_for(const HandOver &given);

// A handle that can be the caller's line: a descriptor number, and for 0
// to 2 a socket (a terminal or /dev/null there is the console's or
// nobody's).  A descriptor that is not open fails when the line is
// adopted, with the serial start-up's own message.
bool usable_line_handle(long handle);

}  // namespace wk

#endif
