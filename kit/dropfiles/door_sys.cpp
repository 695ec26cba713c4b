/*
 * door_sys.cpp - the DOOR.SYS drop file in its three shapes, read and
 * written back: the short form of five lines, the standard form of 31 or
 * more lines, and the full form of 52 lines.  The first line decides: the
 * standard forms start with a port line "COMn:" (the colon fifth or sixth);
 * a bare "COMn" line, which some doors write, counts as a port line too.
 *
 * Short form (drop_file_type 7):
 *   1 caller name (user_name, name case, 35)   written: user_name
 *   2 port number (port rule)                  written: "-1" local, else port line value
 *   3 speed (baud; 0 for port -1)              written: baud
 *   4 minutes left (user_timelimit)            written: user_timelimit
 *   5 graphics, 'G' = ANSI (user_ansi)         written: "G" or "M"
 *
 * Standard form (drop_file_type 6; 10 when all 52 lines were read):
 *   Line   Content                Read into                         Written from
 *   1      COMn:                  port rule                         "COM0:" local, else "COM<port>:"
 *   2, 3   speed, parity          buffers 0, 1                      buffers 0, 1
 *   4      node                   node (always)                     node
 *   5      locked rate            'N': baud of line 2 (form 1);     form 0 baud, 1 "N", 2 "Y"
 *                                 'Y': 19200 (form 2); else the
 *                                 number (form 0); 0 for port -1
 *   6-8                           buffers 3, 4, 5                   buffers 3, 4, 5
 *   9                             buffer 22                         buffer 22
 *   10     name                   user_name, name case (35)         user_name in capitals
 *   11     location               user_location (25)                user_location
 *   12, 13 home, data phone       name case (12)                    user_home_phone, user_data_phone
 *   14     password               user_password (15)                user_password
 *   15     security level         user_security                     user_security
 *   16     times on               user_num_calls                    user_num_calls
 *   17     last call date         user_last_date, name case (8)     user_last_date
 *   18     seconds left           ignored                           user_timelimit * 60
 *   19     minutes left           user_timelimit                    user_timelimit
 *   20     graphics               "RIP", 'G' ANSI, else none        "RIP", "GR" or "NG"
 *   21     screen length          user_screen_length                user_screen_length
 *   22                            buffer 8                          buffer 8
 *   23     conference list        buffer 9 (long: last kept char    buffer 9, then the
 *                                 becomes "\n"); following lines    continuation lines as read
 *                                 with a comma continue it
 *   24                            buffer 10                         buffer 10
 *   25     expiry date            user_sub_date, name case (8)      user_sub_date
 *   26     caller number          user_record                       user_record
 *   27                            buffer 6                          buffer 6
 *   28-30  uploads, downloads,    user_uploads, user_downloads,     the same fields
 *          kilobytes today        user_today_k
 *   31                            buffer 21                         buffer 21
 *   32-36  birth date, two dirs,  buffers 7, 11, 12, 13, 14; with   (52-line form only:)
 *          sysop name, alias      line 36 present: user_birthday    32 user_birthday, 33-34 buffers
 *                                 (8), sysop_name (39, name case),  11, 12, 35 sysop_name,
 *                                 user_handle (35, name case)       36 user_handle in capitals
 *   37     event time             event_start_time (5)              event_start_time
 *   38     error-correcting       error_free_connect ('Y')          "Y" or "N"
 *   39-43                         buffers 7, 13, 14, 15, 16         the same buffers
 *   44, 45 this call, last call   login_time, user_last_time (5)    the same fields
 *   46, 47                        buffers 18, 19                    buffers 18, 19
 *   48, 49 kilobytes up, down     user_upload_k, user_download_k    the same fields
 *   50     comment                user_comment (79)                 user_comment
 *   51                            buffer 20                         buffer 20
 *   52     messages left          user_messages                     user_messages
 *
 * Lines 1-31 are required.  A file that ends before line 36, or anywhere
 * from line 37 on, is read successfully as the standard form.  Whatever
 * follows the last line the writer produces (line 31, or line 52) goes back
 * exactly as it was read.
 */
#include <strings.h>

#include <cctype>
#include <cstring>

#include "core/kit_state.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"

namespace wk {
namespace {

// "COMn:" or "COMnn:", or a bare "COMn" port line.
bool is_port_line(const std::string &line)
{
    if (line.size() < 4 || strncasecmp(line.c_str(), "COM", 3) != 0)
        return false;
    if ((line.size() >= 5 && line[4] == ':') || (line.size() >= 6 && line[5] == ':'))
        return true;
    size_t i = 3;
    while (i < line.size() && isdigit(static_cast<unsigned char>(line[i])))
        ++i;
    return i > 3 && i <= 5 && i == line.size();
}

std::string without_newline(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool has_comma(const std::string &line)
{
    return line.find(',') != std::string::npos;
}

ReadResult read_short_form(DropLines &lines, const std::string &first_line)
{
    wk_control_t &c = WK_CONTROL;
    c.drop_file_type = WK_DROP_DOORSYS_SHORT;
    set_text(c.user_name, name_case(first(first_line, 35)));
    std::string line;
    if (!lines.line(&line))
        return ReadResult::failed;
    set_port_from_number(leading_number(line));
    if (!lines.line(&line))
        return ReadResult::failed;
    c.baud = c.port == -1 ? 0 : leading_number(line);
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_timelimit = saturated<int16_t>(leading_value(line));
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_ansi = !line.empty() && line[0] == 'G';
    drop_state().tail = lines.from(lines.position());
    return ReadResult::ok;
}

void take_line5(const std::string &line)
{
    wk_control_t &c = WK_CONTROL;
    DropState &s = drop_state();
    const std::string raised = upper(line);
    if (raised.find('N') != std::string::npos) {
        c.baud = leading_number(kept_line(0));
        s.doorsys_line5_form = 1;
    } else if (raised.find('Y') != std::string::npos) {
        c.baud = 19200;
        s.doorsys_line5_form = 2;
    } else {
        c.baud = leading_number(line);
        s.doorsys_line5_form = 0;
    }
    if (c.port == -1)
        c.baud = 0;
}

void take_graphics(const std::string &line)
{
    wk_control_t &c = WK_CONTROL;
    const std::string raised = upper(line);
    const bool rip = raised.compare(0, 3, "RIP") == 0;
    const bool ansi = rip || (!raised.empty() && raised[0] == 'G');
    c.user_rip = rip;
    c.user_ansi = ansi;
}

// Line 23 and the continuation lines that hold commas, then line 24.
bool read_conference_list(DropLines &lines)
{
    DropState &s = drop_state();
    if (!lines.keep(9))
        return false;
    if (char *list = line_buffer(9)) {
        const size_t length = strlen(list);
        if (length == LINE_BUFFER_SIZE - 1 && list[length - 1] != '\n')
            list[length - 1] = '\n';  // a long list is cut, ending its line
    }
    std::string text;
    LineEnd end = LineEnd::none;
    while (lines.uncounted(&text, &end)) {
        if (!has_comma(text)) {
            lines.keep_text(10, text, end);
            return true;
        }
        s.continuation += text + line_end_bytes(end);
    }
    return false;
}

// Lines 2 to 31; false when one is missing.
bool read_required_lines(DropLines &lines)
{
    wk_control_t &c = WK_CONTROL;
    std::string line;
    const auto number = [&](auto *field) { return lines.number(field); };
    const auto text = [&](char *field, size_t size, size_t cut, bool cased) {
        return lines.text(field, size, cut, cased);
    };
    if (!lines.keep(0) || !lines.keep(1) || !number(&c.node) || !lines.line(&line))
        return false;
    take_line5(line);
    if (!lines.keep(3) || !lines.keep(4) || !lines.keep(5) || !lines.keep(22) ||
        !text(c.user_name, sizeof c.user_name, 35, true) ||
        !text(c.user_location, sizeof c.user_location, 25, false) ||
        !text(c.user_home_phone, sizeof c.user_home_phone, 12, true) ||
        !text(c.user_data_phone, sizeof c.user_data_phone, 12, true) ||
        !text(c.user_password, sizeof c.user_password, 15, false) ||
        !number(&c.user_security) || !number(&c.user_num_calls) ||
        !text(c.user_last_date, sizeof c.user_last_date, DEFAULT_LINE_LIMIT, true) ||
        !lines.skip() || !number(&c.user_timelimit) || !lines.line(&line))
        return false;
    take_graphics(line);
    return number(&c.user_screen_length) && lines.keep(8) && read_conference_list(lines) &&
           text(c.user_sub_date, sizeof c.user_sub_date, DEFAULT_LINE_LIMIT, true) &&
           number(&c.user_record) && lines.keep(6) && number(&c.user_uploads) &&
           number(&c.user_downloads) && number(&c.user_today_k) && lines.keep(21);
}

// Lines 32 to 36; false when line 36 is not there.
bool read_caller_extras(DropLines &lines)
{
    wk_control_t &c = WK_CONTROL;
    if (!lines.keep(7) || !lines.keep(11) || !lines.keep(12) || !lines.keep(13) ||
        !lines.keep(14))
        return false;
    set_text(c.user_birthday, first(without_newline(kept_line(7)), 8));
    set_text(c.sysop_name, first(name_case(kept_line(13)), 39));
    set_text(c.user_handle, first(name_case(kept_line(14)), 35));
    return true;
}

// Lines 37 to 52; false when the file ends before line 52.
bool read_full_form_lines(DropLines &lines)
{
    wk_control_t &c = WK_CONTROL;
    std::string line;
    const auto cut = [&](char *field, size_t size, size_t n) {
        return lines.text(field, size, n, false);
    };
    const auto number = [&](auto *field) { return lines.number(field); };
    if (!cut(c.event_start_time, sizeof c.event_start_time, 5) || !lines.line(&line))
        return false;
    c.error_free_connect = !line.empty() && (line[0] == 'y' || line[0] == 'Y');
    return lines.keep(7) && lines.keep(13) && lines.keep(14) && lines.keep(15) &&
           lines.keep(16) && cut(c.login_time, sizeof c.login_time, 5) &&
           cut(c.user_last_time, sizeof c.user_last_time, 5) && lines.keep(18) &&
           lines.keep(19) && number(&c.user_upload_k) && number(&c.user_download_k) &&
           cut(c.user_comment, sizeof c.user_comment, 79) && lines.keep(20) &&
           number(&c.user_messages);
}

ReadResult read_standard_form(DropLines &lines, const std::string &first_line)
{
    wk_control_t &c = WK_CONTROL;
    DropState &s = drop_state();
    c.drop_file_type = WK_DROP_DOORSYS;
    set_port_from_number(port_line_number(first_line));
    if (!read_required_lines(lines))
        return ReadResult::failed;
    const size_t after_line_31 = lines.position();
    s.tail = lines.from(after_line_31);
    if (!read_caller_extras(lines) || !read_full_form_lines(lines))
        return ReadResult::ok;
    c.drop_file_type = WK_DROP_DOORSYS_52;
    s.tail = lines.from(lines.position());
    return ReadResult::ok;
}

void write_capitals(LineWriter &out, char *field)
{
    set_text(field, strlen(field) + 1, upper(field));
    out.text(field);
}

void write_full_form_lines(LineWriter &out)
{
    wk_control_t &c = WK_CONTROL;
    out.text(c.user_birthday);
    out.buffer(11);
    out.buffer(12);
    out.text(c.sysop_name);
    write_capitals(out, c.user_handle);
    out.text(c.event_start_time);
    out.text(c.error_free_connect ? "Y" : "N");
    for (int index : {7, 13, 14, 15, 16})
        out.buffer(index);
    out.text(c.login_time);
    out.text(c.user_last_time);
    out.buffer(18);
    out.buffer(19);
    out.number(c.user_upload_k);
    out.number(c.user_download_k);
    out.text(c.user_comment);
    out.buffer(20);
    out.number(c.user_messages);
}

}  // namespace

ReadResult read_door_sys(const std::string &path)
{
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    WK_CONTROL.drop_file_type = WK_DROP_DOORSYS;
    DropLines lines(data, &drop_state().ends);
    std::string first_line;
    if (!lines.line(&first_line))
        return ReadResult::failed;
    if (is_port_line(first_line))
        return read_standard_form(lines, first_line);
    return read_short_form(lines, first_line);
}

bool write_door_sys(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    const DropState &s = drop_state();
    LineWriter out(s.ends);
    out.text(c.baud == 0 ? std::string("COM0:") : "COM" + std::to_string(port_line_value()) + ":");
    out.buffer(0);
    out.buffer(1);
    out.number(c.node);
    switch (s.doorsys_line5_form) {
    case 1: out.text("N"); break;
    case 2: out.text("Y"); break;
    default: out.number(c.baud); break;
    }
    for (int index : {3, 4, 5, 22})
        out.buffer(index);
    write_capitals(out, c.user_name);
    out.text(c.user_location);
    out.text(c.user_home_phone);
    out.text(c.user_data_phone);
    out.text(c.user_password);
    out.number(c.user_security);
    out.number(c.user_num_calls);
    out.text(c.user_last_date);
    out.number(c.user_timelimit * 60);
    out.number(c.user_timelimit);
    out.text(c.user_rip ? "RIP" : c.user_ansi ? "GR" : "NG");
    out.number(c.user_screen_length);
    out.buffer(8);
    out.buffer(9);
    out.raw(s.continuation);
    out.buffer(10);
    out.text(c.user_sub_date);
    out.number(c.user_record);
    out.buffer(6);
    out.number(c.user_uploads);
    out.number(c.user_downloads);
    out.number(c.user_today_k);
    out.buffer(21);
    if (c.drop_file_type == WK_DROP_DOORSYS_52)
        write_full_form_lines(out);
    out.raw(s.tail);
    return replace_drop_file(path, out.data());
}

bool write_short_door_sys(const std::string &path)
{
    const wk_control_t &c = WK_CONTROL;
    const DropState &s = drop_state();
    LineWriter out(s.ends);
    out.text(c.user_name);
    out.text(c.baud == 0 ? std::string("-1") : std::to_string(port_line_value()));
    out.number(c.baud);
    out.number(c.user_timelimit);
    out.text(c.user_ansi ? "G" : "M");
    out.raw(s.tail);
    return replace_drop_file(path, out.data());
}

}  // namespace wk
