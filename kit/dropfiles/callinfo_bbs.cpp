/*
 * callinfo_bbs.cpp - the CALLINFO.BBS drop file (read only; it is not
 * written back).
 *
 *   Line   Content            Read into
 *   1      name               user_name, name case (35)
 *   2      (ignored)
 *   3      location           user_location, name case (25)
 *   4      security level     user_security
 *   5      minutes left       user_timelimit
 *   6      graphics           user_ansi = 0 when it starts with 'M', else 1
 *   7      password           user_password, name case (15)
 *   8-16   (ignored)
 *   17     phone              user_home_phone, name case (12)
 *   18-22  (ignored)
 *   23     screen length      user_screen_length
 *   24-28  (ignored)
 *   29     COMn, n from 0     port = n, port_handle = n + 1
 *   30     (ignored)
 *   31     speed              baud
 */
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"

namespace wk {
namespace {

bool skip_lines(DropLines &lines, int n)
{
    for (int i = 0; i < n; ++i)
        if (!lines.skip())
            return false;
    return true;
}

}  // namespace

ReadResult read_callinfo_bbs(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    c.drop_file_type = WK_DROP_CALLINFO;
    DropLines lines(data, &drop_state().ends);
    std::string line;
    if (!lines.text(c.user_name, sizeof c.user_name, 35, true) || !lines.skip() ||
        !lines.text(c.user_location, sizeof c.user_location, 25, true) ||
        !lines.number(&c.user_security) || !lines.number(&c.user_timelimit) || !lines.line(&line))
        return ReadResult::failed;
    c.user_ansi = line.empty() || line[0] != 'M';
    if (!lines.text(c.user_password, sizeof c.user_password, 15, true) || !skip_lines(lines, 9) ||
        !lines.text(c.user_home_phone, sizeof c.user_home_phone, 12, true) ||
        !skip_lines(lines, 5) || !lines.number(&c.user_screen_length) || !skip_lines(lines, 5) ||
        !lines.line(&line))
        return ReadResult::failed;
    const uint32_t n = port_line_number(line);
    c.port = static_cast<int8_t>(n);
    c.port_handle = n + 1;
    if (!lines.skip() || !lines.number(&c.baud))
        return ReadResult::failed;
    return ReadResult::ok;
}

}  // namespace wk
