/*
 * sysinfo_dat.cpp - SYSINFO.DAT, read when no EXITINFO.BBS was found and
 * written back through SYSINFO.NEW.
 *
 *   Line   Content                      Read into            Written from
 *   1      BBS name                     system_name (38)     system_name
 *   2      speed                        baud                 baud, or "LOCAL"
 *   3      (ignored)                                         old line 3
 *   4      graphics N / Y / R           user_ansi, user_rip  "R", "Y" or "N"
 *   5      error-correcting, 'Y'        error_free_connect   "Y" or "N"
 *   6      minutes left                 user_timelimit       user_timelimit + minutes in the door
 *   7      a time value                 sysinfo_line7        sysinfo_line7
 *   8-10   (ignored)                                         old lines 8-10
 *   11     message area                 user_msg_area        user_msg_area
 *   12     (kept)                       sysinfo_line12       sysinfo_line12
 *   13     (kept)                       sysinfo_line13       sysinfo_line13
 *   14     (ignored)                                         "Y" when hanging up, else "N"
 *   15-19  (ignored, must be present)                        old lines 15-19
 *
 * Lines are read with at most 126 characters.  A bad graphics line or a
 * file of fewer than 19 lines is a format error: the fields read so far
 * stay and the file is not written back.  The old lines go back exactly as
 * they stand in the file at write-back, each new line with the ending its
 * old line had.
 */
#include <cstdio>

#include "core/kit_state.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace wk {
namespace {

constexpr size_t SYSINFO_LINE_LIMIT = 126;
constexpr int SYSINFO_LINES = 19;
constexpr uint32_t FORMAT_ERROR_PAUSE_MS = 2000;

void format_error()
{
    console_message("\nError:  Invalid format parsing SYSINFO.DAT!");
    plat::sleep_ms(FORMAT_ERROR_PAUSE_MS);
}

// Lines 1 to 13; false on a missing line or a bad graphics line.
bool read_fields(DropLines &lines)
{
    wk_control_t &c = WK_CONTROL;
    std::string line;
    if (!lines.line(&line, SYSINFO_LINE_LIMIT))
        return false;
    set_text(c.system_name, first(line, 38));
    if (!lines.number(&c.baud) || !lines.skip() || !lines.line(&line, SYSINFO_LINE_LIMIT))
        return false;
    const char graphics = line.empty() ? '\0' : line[0];
    if (graphics != 'N' && graphics != 'Y' && graphics != 'R')
        return false;
    c.user_ansi = graphics != 'N';
    c.user_rip = graphics == 'R';
    if (!lines.line(&line, SYSINFO_LINE_LIMIT))
        return false;
    c.error_free_connect = !line.empty() && line[0] == 'Y';
    return lines.number(&c.user_timelimit) && lines.number(&c.sysinfo_line7) && lines.skip() &&
           lines.skip() && lines.skip() && lines.number(&c.user_msg_area) &&
           lines.number(&c.sysinfo_line12) && lines.number(&c.sysinfo_line13);
}

std::string new_line(int number, bool hang_up)
{
    const wk_control_t &c = WK_CONTROL;
    switch (number) {
    case 1: return c.system_name;
    case 2: return c.baud == 0 ? std::string("LOCAL") : std::to_string(c.baud);
    case 4: return c.user_rip ? "R" : c.user_ansi ? "Y" : "N";
    case 5: return c.error_free_connect ? "Y" : "N";
    case 6: {
        const long minutes = static_cast<long>(plat::calendar_now() - session_marks().start) / 60;
        return std::to_string(c.user_timelimit + minutes);
    }
    case 7: return std::to_string(c.sysinfo_line7);
    case 11: return std::to_string(c.user_msg_area);
    case 12: return std::to_string(c.sysinfo_line12);
    case 13: return std::to_string(c.sysinfo_line13);
    case 14: return hang_up ? "Y" : "N";
    default: return std::string();
    }
}

bool is_old_line(int number)
{
    return number == 3 || (number >= 8 && number <= 10) || number >= 15;
}

std::string directory_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool read_sysinfo_dat(const std::string &path)
{
    DropState &s = drop_state();
    std::string data;
    if (!load_text_file(path, &data))
        return false;
    LineEnds ends;
    DropLines lines(data, &ends);
    bool ok = read_fields(lines);
    for (int n = 14; ok && n <= SYSINFO_LINES; ++n)
        ok = lines.skip();
    if (!ok) {
        format_error();
        return false;
    }
    WK_CONTROL.sysinfo_read = 2;
    s.sysinfo_path = path;
    return true;
}

bool write_sysinfo_dat(const std::string &path, bool hang_up)
{
    std::string old;
    if (!load_text_file(path, &old))
        return false;
    TextReader reader(old);
    std::string out;
    for (int n = 1; n <= SYSINFO_LINES; ++n) {
        std::string text;
        LineEnd end = LineEnd::none;
        if (!reader.next(&text, &end))
            return false;  // the old file runs short: leave it as it is
        if (end == LineEnd::none && n < SYSINFO_LINES)
            end = LineEnd::crlf;
        out += is_old_line(n) ? text : new_line(n, hang_up);
        out += line_end_bytes(end);
    }
    out += reader.from(reader.position());
    const std::string temporary = directory_of(path) + "SYSINFO.NEW";
    if (!plat::write_file(temporary, out)) {
        plat::remove_file(temporary);
        return false;
    }
    if (!plat::rename_file(temporary, path)) {
        plat::remove_file(temporary);
        return false;
    }
    return true;
}

}  // namespace wk
