/*
 * dorinfo.cpp - the DORINFOn.DEF drop file (read only; it is not written back).
 *
 *   Line  Content                              Kept as
 *   1     BBS name                             system_name (39)
 *   2     sysop first name                     sysop_name, name case (19)
 *   3     sysop last name                      " " + up to 19 more when not empty
 *   4     COMn                                 port, port_handle
 *   5     speed text, "38400 BAUD,N,8,1"       buffer 0; baud = its number (0 for COM0)
 *   6     networked flag                       buffer 1
 *   7     caller first name                    user_name, name case (17)
 *   8     caller last name                     " " + up to 17 more when not empty
 *   9     location                             user_location, name case (25)
 *   10    graphics: 0 none, else ANSI          user_ansi
 *   11    security level                       user_security
 *   12    minutes left                         user_timelimit
 */
#include "core/kit_state.h"
#include "dropfiles/dropfile.h"
#include "dropfiles/line_layout.h"
#include "jambkit/control.h"

namespace wk {
namespace {

// A first name waiting for the last name on the line after it.
std::string first_name;

// First name, then " " and the last name when there is one, each cut.
void set_two_part_name(char *field, size_t size, const std::string &last_name, size_t part)
{
    set_text(field, size, first(name_case(first_name), part));
    const std::string last = name_case(last_name);
    if (!last.empty())
        append_text(field, size - 1, " " + first(last, part));
}

void take_system_name(const std::string &line)
{
    set_text(WK_CONTROL.system_name, first(line, 39));
}

bool read_first_name(DropLines &lines)
{
    return lines.line(&first_name);
}

void take_sysop_last_name(const std::string &line)
{
    set_two_part_name(WK_CONTROL.sysop_name, sizeof WK_CONTROL.sysop_name, line, 19);
}

void take_caller_last_name(const std::string &line)
{
    set_two_part_name(WK_CONTROL.user_name, sizeof WK_CONTROL.user_name, line, 17);
}

void take_port(const std::string &line)
{
    set_port_from_number(port_line_number(line));
}

// The speed line is kept; a session on COM0 is local.
bool read_speed(DropLines &lines)
{
    if (!lines.keep(0))
        return false;
    WK_CONTROL.baud = WK_CONTROL.port == -1 ? 0 : leading_number(kept_line(0));
    return true;
}

void take_graphics(const std::string &line)
{
    WK_CONTROL.user_ansi = line.empty() || line[0] != '0';
}

const LineRow DORINFO_LINES[] = {
    taken_line(take_system_name),                  // 1
    special_line(read_first_name),                 // 2
    taken_line(take_sysop_last_name),              // 3
    taken_line(take_port),                         // 4
    special_line(read_speed),                      // 5
    kept_line_row(1),                              // 6 networked
    special_line(read_first_name),                 // 7
    taken_line(take_caller_last_name),             // 8
    cased_line(WK_LINE_FIELD(user_location), 25),  // 9
    taken_line(take_graphics),                     // 10
    number_line(WK_LINE_FIELD(user_security)),     // 11
    signed_line(WK_LINE_FIELD(user_timelimit)),    // 12
};

}  // namespace

ReadResult read_dorinfo(const std::string &path)
{
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    WK_CONTROL.drop_file_type = WK_DROP_DORINFO;
    DropLines lines(data, &drop_state().ends);
    const size_t read = read_lines(lines, DORINFO_LINES);
    if (read == 0)
        return ReadResult::invalid_format;
    return read < sizeof DORINFO_LINES / sizeof DORINFO_LINES[0] ? ReadResult::failed
                                                                 : ReadResult::ok;
}

}  // namespace wk
