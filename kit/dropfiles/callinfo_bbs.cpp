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
#include "dropfiles/line_layout.h"
#include "jambkit/control.h"

namespace wk {
namespace {

void take_graphics(const std::string &line)
{
    WK_CONTROL.user_ansi = line.empty() || line[0] != 'M';
}

// COMn counts ports from 0.
void take_port(const std::string &line)
{
    const uint32_t n = port_line_number(line);
    WK_CONTROL.port = static_cast<int8_t>(n);
    WK_CONTROL.port_handle = n + 1;
}

const LineRow SKIP = skipped_line();

const LineRow CALLINFO_LINES[] = {
    cased_line(WK_LINE_FIELD(user_name), 35),              // 1
    SKIP,                                                  // 2
    cased_line(WK_LINE_FIELD(user_location), 25),          // 3
    number_line(WK_LINE_FIELD(user_security)),             // 4
    signed_line(WK_LINE_FIELD(user_timelimit)),            // 5
    taken_line(take_graphics),                             // 6
    cased_line(WK_LINE_FIELD(user_password), 15),          // 7
    SKIP, SKIP, SKIP, SKIP, SKIP, SKIP, SKIP, SKIP, SKIP,  // 8-16
    cased_line(WK_LINE_FIELD(user_home_phone), 12),        // 17
    SKIP, SKIP, SKIP, SKIP, SKIP,                          // 18-22
    number_line(WK_LINE_FIELD(user_screen_length)),        // 23
    SKIP, SKIP, SKIP, SKIP, SKIP,                          // 24-28
    taken_line(take_port),                                 // 29
    SKIP,                                                  // 30
    number_line(WK_LINE_FIELD(baud)),                      // 31
};
static_assert(sizeof CALLINFO_LINES / sizeof CALLINFO_LINES[0] == 31, "CALLINFO.BBS has 31 lines");

}  // namespace

ReadResult read_callinfo_bbs(const std::string &path)
{
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    WK_CONTROL.drop_file_type = WK_DROP_CALLINFO;
    DropLines lines(data, &drop_state().ends);
    if (read_lines(lines, CALLINFO_LINES) < sizeof CALLINFO_LINES / sizeof CALLINFO_LINES[0])
        return ReadResult::failed;
    return ReadResult::ok;
}

}  // namespace wk
