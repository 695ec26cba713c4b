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
#include "jambkit/control.h"

namespace wk {
namespace {

// First name, then " " and the last name when there is one, each cut.
void set_two_part_name(char *field, size_t size, const std::string &first_name,
                       const std::string &last_name, size_t part)
{
    set_text(field, size, first(name_case(first_name), part));
    const std::string last = name_case(last_name);
    if (!last.empty())
        append_text(field, size - 1, " " + first(last, part));
}

}  // namespace

ReadResult read_dorinfo(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    c.drop_file_type = WK_DROP_DORINFO;
    DropLines lines(data, &drop_state().ends);
    std::string bbs, sysop_first, sysop_last, port, caller_first, caller_last, line;
    if (!lines.line(&bbs))
        return ReadResult::invalid_format;
    set_text(c.system_name, first(bbs, 39));
    if (!lines.line(&sysop_first) || !lines.line(&sysop_last))
        return ReadResult::failed;
    set_two_part_name(c.sysop_name, sizeof c.sysop_name, sysop_first, sysop_last, 19);
    if (!lines.line(&port))
        return ReadResult::failed;
    set_port_from_number(port_line_number(port));
    if (!lines.keep(0))
        return ReadResult::failed;
    c.baud = c.port == -1 ? 0 : leading_number(kept_line(0));
    if (!lines.keep(1) || !lines.line(&caller_first) || !lines.line(&caller_last))
        return ReadResult::failed;
    set_two_part_name(c.user_name, sizeof c.user_name, caller_first, caller_last, 17);
    if (!lines.line(&line))
        return ReadResult::failed;
    set_text(c.user_location, first(name_case(line), 25));
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_ansi = line.empty() || line[0] != '0';
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_security = static_cast<uint16_t>(leading_number(line));
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_timelimit = saturated<int16_t>(leading_value(line));
    return ReadResult::ok;
}

}  // namespace wk
