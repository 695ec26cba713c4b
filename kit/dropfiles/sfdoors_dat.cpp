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

void set_login_time(uint32_t minutes_after_midnight)
{
    char text[16];
    snprintf(text, sizeof text, "%02u:%02u", (minutes_after_midnight / 60) % 100,
             minutes_after_midnight % 60);
    set_text(WK_CONTROL.login_time, text);
}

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
    std::string line;
    const auto number = [&](auto *field) { return lines.number(field); };
    const auto yes_no = [&](uint8_t *field) {
        if (!lines.line(&line))
            return false;
        *field = starts_with_t(line);
        return true;
    };
    const auto cased = [&](char *field, size_t size, size_t cut) {
        return lines.text(field, size, cut, true);
    };
    if (!number(&c.user_record) || !cased(c.user_name, sizeof c.user_name, 35) ||
        !cased(c.user_password, sizeof c.user_password, 15) || !lines.keep(0) ||
        !number(&c.baud) || !lines.line(&line))
        return ReadResult::failed;
    set_port_from_number(leading_number(line));
    if (!number(&c.user_timelimit) || !lines.keep(13) || !lines.keep(14) ||
        !yes_no(&c.user_ansi) || !number(&c.user_security) || !number(&c.user_uploads) ||
        !number(&c.user_downloads) || !lines.keep(1) || !lines.keep(2))
        return ReadResult::failed;
    set_login_time(leading_number(kept_line(2)));
    if (!number(&c.user_time_seconds) || !yes_no(&c.sysop_next) || !lines.keep(4) ||
        !lines.keep(5) || !lines.keep(6) || !yes_no(&c.error_free_connect) ||
        !number(&c.user_msg_area) || !number(&c.user_file_area) || !number(&c.node) ||
        !lines.keep(10) || !lines.keep(11) || !lines.keep(12) || !number(&c.user_today_k) ||
        !number(&c.user_upload_k) || !number(&c.user_download_k) ||
        !cased(c.user_home_phone, sizeof c.user_home_phone, 12) ||
        !cased(c.user_location, sizeof c.user_location, 25))
        return ReadResult::failed;
    s.sfdoors_line33 = lines.keep(15);
    s.sfdoors_rip_line = s.sfdoors_line33 && yes_no(&c.user_rip);
    if (!s.sfdoors_rip_line)
        c.user_rip = 0;
    s.tail = lines.from(lines.position());
    return ReadResult::ok;
}

bool write_sfdoors_dat(const std::string &path)
{
    const wk_control_t &c = WK_CONTROL;
    const DropState &s = drop_state();
    LineWriter out(s.ends);
    out.number(c.user_record);
    out.text(c.user_name);
    out.text(c.user_password);
    out.buffer(0);
    out.number(c.baud);
    out.number(port_line_value());
    out.number(c.user_timelimit);
    out.buffer(13);
    out.buffer(14);
    out.text(true_false(c.user_ansi));
    out.number(c.user_security);
    out.number(c.user_uploads);
    out.number(c.user_downloads);
    out.buffer(1);
    out.buffer(2);
    out.number(c.user_time_seconds);
    out.text(true_false(c.sysop_next));
    out.buffer(4);
    out.buffer(5);
    out.buffer(6);
    out.text(true_false(c.error_free_connect));
    out.number(c.user_msg_area);
    out.number(c.user_file_area);
    out.number(c.node);
    out.buffer(10);
    out.buffer(11);
    out.buffer(12);
    out.number(c.user_today_k);
    out.number(c.user_upload_k);
    out.number(c.user_download_k);
    out.text(c.user_home_phone);
    out.text(c.user_location);
    if (s.sfdoors_line33)
        out.buffer(15);
    if (s.sfdoors_rip_line)
        out.text(true_false(c.user_rip));
    out.raw(s.tail);
    return replace_drop_file(path, out.data());
}

}  // namespace wk
