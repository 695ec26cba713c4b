/*
 * sfdoors_dat.cpp - the SFDOORS.DAT drop file, read and written back.
 * Yes/no lines hold TRUE or FALSE; a line is yes when it starts with 'T'
 * in either letter case.
 *
 *   Line  Content                      Read into                    Written from
 *   1     caller number                user_record                  user_record
 *   2     name                         user_name, name case (35)    user_name
 *   3     password                     user_password, name case (15) user_password
 *   4     first name                   buffer 0                     buffer 0
 *   5     speed                        baud                         baud
 *   6     port number                  port rule                    port line value
 *   7     minutes left                 user_timelimit               user_timelimit
 *   8, 9                               buffers 13, 14               buffers 13, 14
 *   10    ANSI                         user_ansi                    TRUE / FALSE
 *   11    security level               user_security                user_security
 *   12    uploads                      user_uploads                 user_uploads
 *   13    downloads                    user_downloads               user_downloads
 *   14                                 buffer 1                     buffer 1
 *   15    login, minutes after 0:00    buffer 2; login_time HH:MM   buffer 2
 *   16    a seconds value              user_time_seconds            user_time_seconds
 *   17    sysop next                   sysop_next                   TRUE / FALSE
 *   18-20                              buffers 4, 5, 6              buffers 4, 5, 6
 *   21    error-correcting connection  error_free_connect           TRUE / FALSE
 *   22    message area                 user_msg_area                user_msg_area
 *   23    file area                    user_file_area               user_file_area
 *   24    node                         node (always)                node
 *   25-27                              buffers 10, 11, 12           buffers 10, 11, 12
 *   28    kilobytes downloaded today   user_today_k                 user_today_k
 *   29    kilobytes uploaded           user_upload_k                user_upload_k
 *   30    kilobytes downloaded         user_download_k              user_download_k
 *   31    phone                        user_home_phone, name case (12)  user_home_phone
 *   32    location                     user_location, name case (25)    user_location
 *   33    optional                     buffer 15                    buffer 15 when read
 *   34    optional RIP flag            user_rip (0 when absent)     TRUE / FALSE when read
 *
 * Lines 1 to 32 are required; lines after 34 go back unchanged.
 */
#include <cctype>
#include <cstdio>

#include "dropfiles/dropfile.h"
#include "dropfiles/line_layout.h"
#include "jambkit/control.h"

namespace wk {
namespace {

bool starts_with_t(const std::string &line)
{
    return !line.empty() && toupper(static_cast<unsigned char>(line[0])) == 'T';
}

const char *true_false(bool yes)
{
    return yes ? "TRUE" : "FALSE";
}

// Line 15 goes back as it was; the login time is taken from it.
bool read_login(DropLines &lines)
{
    if (!lines.keep(2))
        return false;
    const uint32_t minutes_after_midnight = leading_number(kept_line(2));
    char text[16];
    snprintf(text, sizeof text, "%02u:%02u", (minutes_after_midnight / 60) % 100,
             minutes_after_midnight % 60);
    set_text(WK_CONTROL.login_time, text);
    return true;
}

void write_login(LineWriter &out)
{
    out.buffer(2);
}

const LineRow SFDOORS_LINES[] = {
    signed_line(WK_LINE_FIELD(user_record)),         // 1
    cased_line(WK_LINE_FIELD(user_name), 35),        // 2
    cased_line(WK_LINE_FIELD(user_password), 15),    // 3
    kept_line_row(0),                                // 4 first name
    number_line(WK_LINE_FIELD(baud)),                // 5
    port_line(),                                     // 6
    signed_line(WK_LINE_FIELD(user_timelimit)),      // 7
    kept_line_row(13),                               // 8
    kept_line_row(14),                               // 9
    yes_no_line(WK_LINE_FIELD(user_ansi)),           // 10
    number_line(WK_LINE_FIELD(user_security)),       // 11
    number_line(WK_LINE_FIELD(user_uploads)),        // 12
    number_line(WK_LINE_FIELD(user_downloads)),      // 13
    kept_line_row(1),                                // 14
    special_line(read_login, write_login),           // 15
    signed_line(WK_LINE_FIELD(user_time_seconds)),   // 16
    yes_no_line(WK_LINE_FIELD(sysop_next)),          // 17
    kept_line_row(4),                                // 18
    kept_line_row(5),                                // 19
    kept_line_row(6),                                // 20
    yes_no_line(WK_LINE_FIELD(error_free_connect)),  // 21
    number_line(WK_LINE_FIELD(user_msg_area)),       // 22
    number_line(WK_LINE_FIELD(user_file_area)),      // 23
    number_line(WK_LINE_FIELD(node)),                // 24
    kept_line_row(10),                               // 25
    kept_line_row(11),                               // 26
    kept_line_row(12),                               // 27
    number_line(WK_LINE_FIELD(user_today_k)),        // 28
    number_line(WK_LINE_FIELD(user_upload_k)),       // 29
    number_line(WK_LINE_FIELD(user_download_k)),     // 30
    cased_line(WK_LINE_FIELD(user_home_phone), 12),  // 31
    cased_line(WK_LINE_FIELD(user_location), 25),    // 32
};
static_assert(sizeof SFDOORS_LINES / sizeof SFDOORS_LINES[0] == 32,
              "SFDOORS.DAT has 32 required lines");

}  // namespace

ReadResult read_sfdoors_dat(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    DropState &s = drop_state();
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    c.drop_file_type = WK_DROP_SFDOORS;
    DropLines lines(data, &s.ends);
    if (read_lines(lines, SFDOORS_LINES) < sizeof SFDOORS_LINES / sizeof SFDOORS_LINES[0])
        return ReadResult::failed;
    // Lines 33 and 34 are optional: they go back only when they were read.
    std::string line;
    s.sfdoors_line33 = lines.keep(15);
    s.sfdoors_rip_line = s.sfdoors_line33 && lines.line(&line);
    c.user_rip = s.sfdoors_rip_line && starts_with_t(line);
    s.tail = lines.from(lines.position());
    return ReadResult::ok;
}

bool write_sfdoors_dat(const std::string &path)
{
    const wk_control_t &c = WK_CONTROL;
    const DropState &s = drop_state();
    LineWriter out(s.ends);
    write_lines(out, SFDOORS_LINES);
    if (s.sfdoors_line33)
        out.buffer(15);
    if (s.sfdoors_rip_line)
        out.text(true_false(c.user_rip));
    out.raw(s.tail);
    return replace_drop_file(path, out.data());
}

}  // namespace wk
