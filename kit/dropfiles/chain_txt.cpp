/*
 * chain_txt.cpp - the CHAIN.TXT drop file, read and written back.
 *
 *   Line  Content                  Read into                       Written from
 *   1     caller number            user_record                     user_record
 *   2     alias                    user_handle, name case (34)     user_handle
 *   3     full name                user_name, name case (34)       user_name
 *   4     call sign                user_callsign, name case (11)   user_callsign
 *   5     age                      buffer 0                        buffer 0
 *   6     sex                      user_sex, first character       user_sex
 *   7     gold                     buffer 1                        buffer 1
 *   8     last call date           user_last_date (8)              user_last_date
 *   9     screen columns           user_screen_width               user_screen_width
 *   10    screen lines             user_screen_length              user_screen_length
 *   11    security level           user_security                   user_security
 *   12    co-sysop flag            kept as a number                as read
 *   13    sysop flag               kept as a number                as read
 *   14    ANSI flag                user_ansi                       user_ansi
 *   15    (remote flag)            ignored                         "0" local, "1" remote
 *   16    seconds left             user_timelimit = seconds / 60   "    <seconds>.00"
 *   17-19 directories, log name    buffers 3, 4, 5                 buffers 3, 4, 5
 *   20    speed, "KB" local        baud                            baud or "KB"
 *   21    port number              port rule                       port line value
 *   22    BBS name                 buffer 6                        buffer 6
 *   23    sysop's name             user_password, name case (14)   user_password
 *   24-30 further values           buffers 2, 7, 8, 9, 10, 11, 12  the same buffers
 *
 * All 30 lines are required.  Lines after 30, which some BBSes add, go back
 * unchanged.
 */
#include "dropfiles/dropfile.h"
#include "dropfiles/line_layout.h"
#include "jambkit/control.h"

namespace wk {
namespace {

void take_sex(const std::string &line)
{
    WK_CONTROL.user_sex = line.empty() ? 0 : static_cast<uint8_t>(line[0]);
}

void write_sex(LineWriter &out)
{
    const uint8_t sex = WK_CONTROL.user_sex;
    out.text(sex ? std::string(1, static_cast<char>(sex)) : std::string());
}

// The co-sysop and sysop flags are kept as the numbers they were.
bool read_cosysop(DropLines &lines) { return lines.number(&drop_state().chain_cosysop); }
void write_cosysop(LineWriter &out) { out.number(drop_state().chain_cosysop); }
bool read_sysop(DropLines &lines) { return lines.number(&drop_state().chain_sysop); }
void write_sysop(LineWriter &out) { out.number(drop_state().chain_sysop); }

void write_remote_flag(LineWriter &out)
{
    out.text(WK_CONTROL.baud == 0 ? "0" : "1");
}

void take_seconds_left(const std::string &line)
{
    WK_CONTROL.user_timelimit = static_cast<int16_t>(leading_number(line) / 60);
}

void write_seconds_left(LineWriter &out)
{
    out.text("    " + std::to_string(WK_CONTROL.user_timelimit * 60) + ".00");
}

void take_speed(const std::string &line)
{
    WK_CONTROL.baud = line.compare(0, 2, "KB") == 0 ? 0 : leading_number(line);
}

void write_speed(LineWriter &out)
{
    const uint32_t baud = WK_CONTROL.baud;
    out.text(baud == 0 ? std::string("KB") : std::to_string(baud));
}

const LineRow CHAIN_LINES[] = {
    signed_line(WK_LINE_FIELD(user_record)),            // 1
    cased_line(WK_LINE_FIELD(user_handle), 34),         // 2
    cased_line(WK_LINE_FIELD(user_name), 34),           // 3
    cased_line(WK_LINE_FIELD(user_callsign), 11),       // 4
    kept_line_row(0),                                   // 5 age
    taken_line(take_sex, write_sex),                    // 6
    kept_line_row(1),                                   // 7 gold
    text_line(WK_LINE_FIELD(user_last_date), 8),        // 8
    number_line(WK_LINE_FIELD(user_screen_width)),      // 9
    number_line(WK_LINE_FIELD(user_screen_length)),     // 10
    number_line(WK_LINE_FIELD(user_security)),          // 11
    special_line(read_cosysop, write_cosysop),          // 12
    special_line(read_sysop, write_sysop),              // 13
    number_line(WK_LINE_FIELD(user_ansi)),              // 14
    skipped_line(write_remote_flag),                    // 15
    taken_line(take_seconds_left, write_seconds_left),  // 16
    kept_line_row(3),                                   // 17
    kept_line_row(4),                                   // 18
    kept_line_row(5),                                   // 19
    taken_line(take_speed, write_speed),                // 20
    port_line(),                                        // 21
    kept_line_row(6),                                   // 22 BBS name
    cased_line(WK_LINE_FIELD(user_password), 14),       // 23 sysop's name
    kept_line_row(2),                                   // 24-30
    kept_line_row(7),
    kept_line_row(8),
    kept_line_row(9),
    kept_line_row(10),
    kept_line_row(11),
    kept_line_row(12),
};
static_assert(sizeof CHAIN_LINES / sizeof CHAIN_LINES[0] == 30, "CHAIN.TXT has 30 lines");

}  // namespace

ReadResult read_chain_txt(const std::string &path)
{
    DropState &s = drop_state();
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    WK_CONTROL.drop_file_type = WK_DROP_CHAIN;
    DropLines lines(data, &s.ends);
    const size_t read = read_lines(lines, CHAIN_LINES);
    if (read == 0)
        return ReadResult::invalid_format;
    if (read < sizeof CHAIN_LINES / sizeof CHAIN_LINES[0])
        return ReadResult::failed;
    s.tail = lines.from(lines.position());
    return ReadResult::ok;
}

bool write_chain_txt(const std::string &path)
{
    const DropState &s = drop_state();
    LineWriter out(s.ends);
    write_lines(out, CHAIN_LINES);
    out.raw(s.tail);
    return replace_drop_file(path, out.data());
}

}  // namespace wk
