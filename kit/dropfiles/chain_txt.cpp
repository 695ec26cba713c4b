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
#include "jambkit/control.h"

namespace wk {
namespace {

const int LATER_BUFFERS[] = {2, 7, 8, 9, 10, 11, 12};

}  // namespace

ReadResult read_chain_txt(const std::string &path)
{
    wk_control_t &c = WK_CONTROL;
    DropState &s = drop_state();
    std::string data;
    if (!load_text_file(path, &data))
        return ReadResult::failed;
    c.drop_file_type = WK_DROP_CHAIN;
    DropLines lines(data, &s.ends);
    std::string line;
    if (!lines.line(&line))
        return ReadResult::invalid_format;
    c.user_record = static_cast<int16_t>(leading_number(line));
    if (!lines.line(&line, 34))
        return ReadResult::failed;
    set_text(c.user_handle, name_case(line));
    if (!lines.line(&line, 34))
        return ReadResult::failed;
    set_text(c.user_name, name_case(line));
    if (!lines.line(&line, 11))
        return ReadResult::failed;
    set_text(c.user_callsign, name_case(line));
    if (!lines.keep(0) || !lines.line(&line))
        return ReadResult::failed;
    c.user_sex = line.empty() ? 0 : static_cast<uint8_t>(line[0]);
    if (!lines.keep(1) || !lines.line(&line))
        return ReadResult::failed;
    set_text(c.user_last_date, first(line, 8));
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_screen_width = static_cast<uint8_t>(leading_number(line));
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_screen_length = static_cast<uint16_t>(leading_number(line));
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_security = static_cast<uint16_t>(leading_number(line));
    if (!lines.line(&line))
        return ReadResult::failed;
    s.chain_cosysop = leading_number(line);
    if (!lines.line(&line))
        return ReadResult::failed;
    s.chain_sysop = leading_number(line);
    if (!lines.line(&line))
        return ReadResult::failed;
    c.user_ansi = static_cast<uint8_t>(leading_number(line));
    if (!lines.skip() || !lines.line(&line))
        return ReadResult::failed;
    c.user_timelimit = saturated<int16_t>(leading_value(line) / 60);
    if (!lines.keep(3) || !lines.keep(4) || !lines.keep(5) || !lines.line(&line))
        return ReadResult::failed;
    c.baud = line.compare(0, 2, "KB") == 0 ? 0 : leading_number(line);
    if (!lines.line(&line))
        return ReadResult::failed;
    set_port_from_number(leading_number(line));
    if (!lines.keep(6) || !lines.line(&line, 14))
        return ReadResult::failed;
    set_text(c.user_password, name_case(line));
    for (int index : LATER_BUFFERS)
        if (!lines.keep(index))
            return ReadResult::failed;
    s.tail = lines.from(lines.position());
    return ReadResult::ok;
}

bool write_chain_txt(const std::string &path)
{
    const wk_control_t &c = WK_CONTROL;
    const DropState &s = drop_state();
    LineWriter out(s.ends);
    out.number(c.user_record);
    out.text(c.user_handle);
    out.text(c.user_name);
    out.text(c.user_callsign);
    out.buffer(0);
    out.text(c.user_sex ? std::string(1, static_cast<char>(c.user_sex)) : std::string());
    out.buffer(1);
    out.text(c.user_last_date);
    out.number(c.user_screen_width);
    out.number(c.user_screen_length);
    out.number(c.user_security);
    out.number(s.chain_cosysop);
    out.number(s.chain_sysop);
    out.number(c.user_ansi);
    out.text(c.baud == 0 ? "0" : "1");
    out.text("    " + std::to_string(c.user_timelimit * 60) + ".00");
    out.buffer(3);
    out.buffer(4);
    out.buffer(5);
    out.text(c.baud == 0 ? std::string("KB") : std::to_string(c.baud));
    out.number(port_line_value());
    out.buffer(6);
    out.text(c.user_password);
    for (int index : LATER_BUFFERS)
        out.buffer(index);
    out.raw(s.tail);
    return replace_drop_file(path, out.data());
}

}  // namespace wk
