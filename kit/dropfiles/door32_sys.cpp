/*
 * door32_sys.cpp - the DOOR32.SYS drop file of Linux and socket BBSes (read
 * only: the file is left as the BBS wrote it).
 *
 *   Line  Content                                  Read into
 *   1     comm type: 0 local, 1 serial, 2 telnet   how the caller is reached
 *   2     comm or socket handle (-1: none)         port_handle
 *   3     speed                                    baud (0 only in a local session)
 *   4     BBS software and version                 system_name (39)
 *   5     caller's record number, from 1           user_record
 *   6     real name                                user_name (35) with RealNames
 *   7     alias                                    user_handle (35), and user_name
 *   8     security level                           user_security
 *   9     minutes left (seconds for some hosts)    user_timelimit
 *   10    emulation: 0 ASCII, 1 ANSI, 2 AVATAR,    user_ansi, user_avatar, user_rip
 *         3 RIP, 4 most graphics (or the word)
 *   11    node                                     node (optional)
 *
 * Hosts disagree on the details, so every line is read tolerantly: LF or
 * CR LF, blanks around values, a missing final line, a word in place of
 * the emulation number.  Lines 1 to 9 are required.  Which host wrote the
 * file (lines 1, 2 and 4) decides, through the table of hosts, whether
 * line 9 counts seconds; every host shows its callers by their alias, so
 * line 7 names the caller unless the door asks for real names.
 */
#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "dropfiles/dropfile.h"
#include "dropfiles/hosts.h"
#include "jambkit/control.h"

namespace wk {
namespace {

constexpr int MINUTES_PER_DAY = 1440;
// A remote caller whose file gives no speed still needs a non-zero one:
// a speed of 0 is how the kit tells a local session.
constexpr uint32_t NOMINAL_SPEED = 38400;

std::string trimmed(const std::string &text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// A signed decimal number after blanks; `fallback` when there is none.
long signed_number(const std::string &text, long fallback)
{
    const std::string value = trimmed(text);
    char *end = nullptr;
    const long n = strtol(value.c_str(), &end, 10);
    return end == value.c_str() ? fallback : n;
}

// Line 9 in minutes.  No caller has more than a day left, so a host that
// writes seconds without being known for it is still read right when the
// value is larger than a day's minutes.
long minutes_of(long value, TimeUnit unit)
{
    if (unit == TimeUnit::seconds || value > MINUTES_PER_DAY)
        return value / 60;
    return value;
}

// The emulation as a number, or as the word some hosts write instead.
int emulation_of(const std::string &line)
{
    const std::string value = trimmed(line);
    if (!value.empty() && isdigit(static_cast<unsigned char>(value[0])))
        return static_cast<int>(leading_number(value));
    if (strncasecmp(value.c_str(), "ANSI", 4) == 0)
        return 1;
    if (strncasecmp(value.c_str(), "AVATAR", 6) == 0 || strncasecmp(value.c_str(), "AVT", 3) == 0)
        return 2;
    if (strncasecmp(value.c_str(), "RIP", 3) == 0)
        return 3;
    return 0;
}

void set_emulation(int emulation)
{
    wk_control_t &c = WK_CONTROL;
    // 4 ("as much as the door can") gives ANSI: AVATAR and RIP are only
    // sent to a caller whose terminal was named as showing them.
    c.user_ansi = emulation >= 1 && emulation <= 4;
    c.user_avatar = emulation == 2;
    c.user_rip = emulation == 3;
}

void set_line(int comm_type, long handle, uint32_t speed)
{
    wk_control_t &c = WK_CONTROL;
    DropState &state = drop_state();
    state.door32_comm_type = comm_type;
    state.door32_handle = handle;
    c.open_port = 0;
    // A handle no descriptor can have is kept in DropState only: the line
    // plan refuses it rather than take some other descriptor for it.
    c.port_handle = handle >= 0 && handle <= 0x7FFFFFFF ? static_cast<uint32_t>(handle) : 0;
    if (comm_type == DOOR32_LOCAL) {
        c.port = -1;
        c.baud = 0;
        return;
    }
    c.port = 0;
    c.baud = speed != 0 ? speed : NOMINAL_SPEED;
}

// Lines 1, 2 and 4: how the host hands over the caller.
bool read_head(DropLines &lines, Door32Head *head, std::string *speed)
{
    std::string type, handle;
    if (!lines.line(&type) || !lines.line(&handle) || !lines.line(speed) ||
        !lines.line(&head->software))
        return false;
    const long comm_type = signed_number(type, DOOR32_LOCAL);
    head->comm_type = comm_type >= DOOR32_LOCAL && comm_type <= DOOR32_TELNET
                          ? static_cast<int>(comm_type)
                          : DOOR32_LOCAL;
    head->handle = signed_number(handle, -1);
    head->software = trimmed(head->software);
    return true;
}

}  // namespace

HandOver door32_hand_over(const Door32Head &head)
{
    HandOver given;
    given.drop = HostDrop::door32;
    given.software = head.software;
    given.comm_type = head.comm_type;
    given.handle = head.handle;
    add_switches(&given);
    return given;
}

bool door32_file_head(const std::string &path, Door32Head *head)
{
    std::string data, speed;
    if (!load_text_file(path, &data))
        return false;
    LineEnds ends;
    DropLines lines(data, &ends);
    return read_head(lines, head, &speed);
}

ReadResult read_door32_sys(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    c.drop_file_type = WK_DROP_DOOR32;
    DropLines lines(data, &drop_state().ends);
    Door32Head head;
    std::string speed, record, name, alias, security, minutes;
    if (!read_head(lines, &head, &speed) || !lines.line(&record) || !lines.line(&name) ||
        !lines.line(&alias) || !lines.line(&security) || !lines.line(&minutes))
        return ReadResult::failed;
    set_line(head.comm_type, head.handle, leading_number(speed));
    drop_state().door32_software = head.software;
    const HostRow &host = host_row_for(door32_hand_over(head));
    set_text(c.system_name, first(head.software, 39));
    c.user_record = static_cast<int16_t>(leading_number(record));
    const std::string real = trimmed(name), handle = trimmed(alias);
    const bool by_real_name = c.line_real_names || host.name == NameLine::real || handle.empty();
    set_text(c.user_name, first(by_real_name ? real : handle, 35));
    set_text(c.user_handle, first(handle, 35));
    c.user_security = static_cast<uint16_t>(leading_number(security));
    const TimeUnit unit = c.line_seconds ? TimeUnit::seconds : host.time;
    c.user_timelimit = saturated<int16_t>(minutes_of(signed_number(minutes, 0), unit));
    std::string line;
    if (lines.line(&line))
        set_emulation(emulation_of(line));
    if (lines.line(&line) && !trimmed(line).empty())
        c.node = static_cast<uint16_t>(leading_number(line));
    return ReadResult::ok;
}

}  // namespace wk
