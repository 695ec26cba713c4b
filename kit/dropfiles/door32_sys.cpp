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
 *   6     real name                                user_name (35)
 *   7     alias                                    user_handle (35)
 *   8     security level                           user_security
 *   9     minutes left                             user_timelimit (seconds when above a day)
 *   10    emulation: 0 ASCII, 1 ANSI, 2 AVATAR,    user_ansi, user_avatar, user_rip
 *         3 RIP, 4 most graphics (or the word)
 *   11    node                                     node (optional)
 *
 * Hosts disagree on the details, so every line is read tolerantly: LF or
 * CR LF, blanks around values, a missing final line, a word in place of
 * the emulation number, and seconds in line 9.  Lines 1 to 9 are required.
 */
#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "dropfiles/dropfile.h"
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

// Minutes left.  One host writes seconds here: no caller has more than a
// day left, so a larger value is taken as seconds.
int16_t minutes_left(long value)
{
    if (value < 0)
        return 0;
    if (value > MINUTES_PER_DAY)
        value /= 60;
    return static_cast<int16_t>(value > MINUTES_PER_DAY ? MINUTES_PER_DAY : value);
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
    c.port_handle = handle >= 0 ? static_cast<uint32_t>(handle) : 0;
    if (comm_type == DOOR32_LOCAL) {
        c.port = -1;
        c.baud = 0;
        return;
    }
    c.port = 0;
    c.baud = speed != 0 ? speed : NOMINAL_SPEED;
}

}  // namespace

bool door32_names_no_socket(const std::string &path)
{
    std::string data, type, handle;
    if (!load_text_file(path, &data))
        return false;
    LineEnds ends;
    DropLines lines(data, &ends);
    if (!lines.line(&type) || !lines.line(&handle))
        return false;
    return signed_number(type, DOOR32_LOCAL) != DOOR32_LOCAL && signed_number(handle, -1) < 0;
}

ReadResult read_door32_sys(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    c.drop_file_type = WK_DROP_DOOR32;
    DropLines lines(data, &drop_state().ends);
    std::string type, handle, speed, software, record, name, alias, security, minutes;
    if (!lines.line(&type) || !lines.line(&handle) || !lines.line(&speed) ||
        !lines.line(&software) || !lines.line(&record) || !lines.line(&name) ||
        !lines.line(&alias) || !lines.line(&security) || !lines.line(&minutes))
        return ReadResult::failed;
    const long comm_type = signed_number(type, DOOR32_LOCAL);
    set_line(comm_type >= DOOR32_LOCAL && comm_type <= DOOR32_TELNET ? static_cast<int>(comm_type)
                                                                     : DOOR32_LOCAL,
             signed_number(handle, -1), leading_number(speed));
    set_text(c.system_name, first(trimmed(software), 39));
    c.user_record = static_cast<int16_t>(leading_number(record));
    set_text(c.user_name, first(trimmed(name), 35));
    set_text(c.user_handle, first(trimmed(alias), 35));
    c.user_security = static_cast<uint16_t>(leading_number(security));
    c.user_timelimit = minutes_left(signed_number(minutes, 0));
    std::string line;
    if (lines.line(&line))
        set_emulation(emulation_of(line));
    if (lines.line(&line) && !trimmed(line).empty())
        c.node = static_cast<uint16_t>(leading_number(line));
    return ReadResult::ok;
}

}  // namespace wk
