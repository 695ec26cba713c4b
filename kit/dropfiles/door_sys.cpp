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
#include "dropfiles/line_layout.h"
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

void take_short_port(const std::string &line)
{
    set_port_from_number(leading_number(line));
}

void write_short_port(LineWriter &out)
{
    out.text(WK_CONTROL.baud == 0 ? std::string("-1") : std::to_string(port_line_value()));
}

// No speed without a port.
void take_short_speed(const std::string &line)
{
    WK_CONTROL.baud = WK_CONTROL.port == -1 ? 0 : leading_number(line);
}

void write_short_speed(LineWriter &out)
{
    out.number(WK_CONTROL.baud);
}

void take_short_graphics(const std::string &line)
{
    WK_CONTROL.user_ansi = !line.empty() && line[0] == 'G';
}

void write_short_graphics(LineWriter &out)
{
    out.text(WK_CONTROL.user_ansi ? "G" : "M");
}

// Lines 2 to 5 of the short form; line 1, the name, decided the form.
const LineRow SHORT_FORM_LINES[] = {
    taken_line(take_short_port, write_short_port),          // 2
    taken_line(take_short_speed, write_short_speed),        // 3
    signed_line(WK_LINE_FIELD(user_timelimit)),             // 4
    taken_line(take_short_graphics, write_short_graphics),  // 5
};

ReadResult read_short_form(DropLines &lines, const std::string &first_line)
{
    wk_control_t &c = WK_CONTROL;
    c.drop_file_type = WK_DROP_DOORSYS_SHORT;
    set_text(c.user_name, name_case(first(first_line, 35)));
    if (read_lines(lines, SHORT_FORM_LINES) < sizeof SHORT_FORM_LINES / sizeof SHORT_FORM_LINES[0])
        return ReadResult::failed;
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

void write_line5(LineWriter &out)
{
    switch (drop_state().doorsys_line5_form) {
    case 1: out.text("N"); break;
    case 2: out.text("Y"); break;
    default: out.number(WK_CONTROL.baud); break;
    }
}

void write_capitals(LineWriter &out, char *field)
{
    set_text(field, strlen(field) + 1, upper(field));
    out.text(field);
}

bool read_name(DropLines &lines)
{
    return lines.text(WK_CONTROL.user_name, sizeof WK_CONTROL.user_name, 35, true);
}

void write_name(LineWriter &out)
{
    write_capitals(out, WK_CONTROL.user_name);
}

void write_seconds_left(LineWriter &out)
{
    out.number(WK_CONTROL.user_timelimit * 60);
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

void write_graphics(LineWriter &out)
{
    const wk_control_t &c = WK_CONTROL;
    out.text(c.user_rip ? "RIP" : c.user_ansi ? "GR" : "NG");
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

void write_conference_list(LineWriter &out)
{
    out.buffer(9);
    out.raw(drop_state().continuation);
    out.buffer(10);
}

// Lines 2 to 31 (line 24 comes with the conference list of line 23).
const LineRow REQUIRED_LINES[] = {
    kept_line_row(0),                                           // 2 speed
    kept_line_row(1),                                           // 3 parity
    number_line(WK_LINE_FIELD(node)),                           // 4
    taken_line(take_line5, write_line5),                        // 5 locked rate
    kept_line_row(3),                                           // 6
    kept_line_row(4),                                           // 7
    kept_line_row(5),                                           // 8
    kept_line_row(22),                                          // 9
    special_line(read_name, write_name),                        // 10
    text_line(WK_LINE_FIELD(user_location), 25),                // 11
    cased_line(WK_LINE_FIELD(user_home_phone), 12),             // 12
    cased_line(WK_LINE_FIELD(user_data_phone), 12),             // 13
    text_line(WK_LINE_FIELD(user_password), 15),                // 14
    number_line(WK_LINE_FIELD(user_security)),                  // 15
    number_line(WK_LINE_FIELD(user_num_calls)),                 // 16
    cased_line(WK_LINE_FIELD(user_last_date)),                  // 17
    skipped_line(write_seconds_left),                           // 18
    signed_line(WK_LINE_FIELD(user_timelimit)),                 // 19
    taken_line(take_graphics, write_graphics),                  // 20
    number_line(WK_LINE_FIELD(user_screen_length)),             // 21
    kept_line_row(8),                                           // 22
    special_line(read_conference_list, write_conference_list),  // 23, 24
    cased_line(WK_LINE_FIELD(user_sub_date)),                   // 25
    signed_line(WK_LINE_FIELD(user_record)),                    // 26
    kept_line_row(6),                                           // 27
    number_line(WK_LINE_FIELD(user_uploads)),                   // 28
    number_line(WK_LINE_FIELD(user_downloads)),                 // 29
    number_line(WK_LINE_FIELD(user_today_k)),                   // 30
    kept_line_row(21),                                          // 31
};

// Lines 32 to 36 are kept whole when read; their fields are taken once
// line 36 is there.  The writer puts the fields back.
bool read_birthday_line(DropLines &lines) { return lines.keep(7); }
void write_birthday(LineWriter &out) { out.text(WK_CONTROL.user_birthday); }
bool read_sysop_line(DropLines &lines) { return lines.keep(13); }
void write_sysop_name(LineWriter &out) { out.text(WK_CONTROL.sysop_name); }
bool read_alias_line(DropLines &lines) { return lines.keep(14); }
void write_alias(LineWriter &out) { write_capitals(out, WK_CONTROL.user_handle); }

const LineRow CALLER_EXTRA_LINES[] = {
    special_line(read_birthday_line, write_birthday),  // 32
    kept_line_row(11),                                 // 33
    kept_line_row(12),                                 // 34
    special_line(read_sysop_line, write_sysop_name),   // 35
    special_line(read_alias_line, write_alias),        // 36
};

void take_error_free(const std::string &line)
{
    WK_CONTROL.error_free_connect = !line.empty() && (line[0] == 'y' || line[0] == 'Y');
}

void write_error_free(LineWriter &out)
{
    out.text(WK_CONTROL.error_free_connect ? "Y" : "N");
}

// Lines 37 to 52.
const LineRow FULL_FORM_LINES[] = {
    text_line(WK_LINE_FIELD(event_start_time), 5),  // 37
    taken_line(take_error_free, write_error_free),  // 38
    kept_line_row(7),                               // 39
    kept_line_row(13),                              // 40
    kept_line_row(14),                              // 41
    kept_line_row(15),                              // 42
    kept_line_row(16),                              // 43
    text_line(WK_LINE_FIELD(login_time), 5),        // 44
    text_line(WK_LINE_FIELD(user_last_time), 5),    // 45
    kept_line_row(18),                              // 46
    kept_line_row(19),                              // 47
    number_line(WK_LINE_FIELD(user_upload_k)),      // 48
    number_line(WK_LINE_FIELD(user_download_k)),    // 49
    text_line(WK_LINE_FIELD(user_comment), 79),     // 50
    kept_line_row(20),                              // 51
    number_line(WK_LINE_FIELD(user_messages)),      // 52
};

template <size_t N> bool read_all(DropLines &lines, const LineRow (&rows)[N])
{
    return read_lines(lines, rows) == N;
}

// Lines 32 to 36; false when line 36 is not there.
bool read_caller_extras(DropLines &lines)
{
    wk_control_t &c = WK_CONTROL;
    if (!read_all(lines, CALLER_EXTRA_LINES))
        return false;
    set_text(c.user_birthday, first(without_newline(kept_line(7)), 8));
    set_text(c.sysop_name, first(name_case(kept_line(13)), 39));
    set_text(c.user_handle, first(name_case(kept_line(14)), 35));
    return true;
}

ReadResult read_standard_form(DropLines &lines, const std::string &first_line)
{
    wk_control_t &c = WK_CONTROL;
    DropState &s = drop_state();
    c.drop_file_type = WK_DROP_DOORSYS;
    set_port_from_number(port_line_number(first_line));
    if (!read_all(lines, REQUIRED_LINES))
        return ReadResult::failed;
    const size_t after_line_31 = lines.position();
    s.tail = lines.from(after_line_31);
    if (!read_caller_extras(lines) || !read_all(lines, FULL_FORM_LINES))
        return ReadResult::ok;
    c.drop_file_type = WK_DROP_DOORSYS_52;
    s.tail = lines.from(lines.position());
    return ReadResult::ok;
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
    const wk_control_t &c = WK_CONTROL;
    const DropState &s = drop_state();
    LineWriter out(s.ends);
    out.text(c.baud == 0 ? std::string("COM0:") : "COM" + std::to_string(port_line_value()) + ":");
    write_lines(out, REQUIRED_LINES);
    if (c.drop_file_type == WK_DROP_DOORSYS_52) {
        write_lines(out, CALLER_EXTRA_LINES);
        write_lines(out, FULL_FORM_LINES);
    }
    out.raw(s.tail);
    return replace_drop_file(path, out.data());
}

bool write_short_door_sys(const std::string &path)
{
    const wk_control_t &c = WK_CONTROL;
    const DropState &s = drop_state();
    LineWriter out(s.ends);
    out.text(c.user_name);
    write_lines(out, SHORT_FORM_LINES);
    out.raw(s.tail);
    return replace_drop_file(path, out.data());
}

}  // namespace wk
