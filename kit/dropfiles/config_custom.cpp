/*
 * config_custom.cpp - the custom drop file that the configuration file
 * describes: CustomFileName opens it, and each CustomFileLine reads its
 * next line and says what the line holds, by a line keyword from the
 * renamable table custom_keywords:
 *
 *   Ignore            nothing                  Alias           user_handle, name case (35)
 *   ComPort           port = n - 1             HoursLeft       time += hours * 60
 *   FossilPort        port = n                 MinutesLeft     time += m, or h * 60 + m
 *   ModemBPS          baud                     SecondsLeft     time += s / 60, m + s / 60,
 *   LocalMode         yes: baud = 0                            or h * 60 + m + s / 60
 *   UserName          user_name, name case (34) ANSI, AVATAR,  yes/no flags
 *   UserFirstName     the same                 PagePausing, RIP
 *   UserLastName      " " + name, up to 35     ScreenLength    user_screen_length
 *   City              user_location (25)       ScreenClearing  attribute bit 0x02
 *   Node              _NODE_NUMBER             Security        user_security
 *   SysopName, SysopFirstName  sysop_name, name case (38)
 *   SysopLastName     " " + name, up to 39     SystemName      system_name (39)
 *
 * Every CustomFileLine consumes one line, whatever its keyword.
 */
#include <strings.h>

#include <cstring>
#include <memory>

#include "dropfiles/config.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/files.h"

namespace wk {
namespace {

enum CustomKeyword {
    CK_IGNORE, CK_COM_PORT, CK_FOSSIL_PORT, CK_MODEM_BPS, CK_LOCAL_MODE, CK_USER_NAME,
    CK_USER_FIRST_NAME, CK_USER_LAST_NAME, CK_ALIAS, CK_HOURS_LEFT, CK_MINUTES_LEFT,
    CK_SECONDS_LEFT, CK_ANSI, CK_AVATAR, CK_PAGE_PAUSING, CK_SCREEN_LENGTH,
    CK_SCREEN_CLEARING, CK_SECURITY, CK_CITY, CK_NODE, CK_SYSOP_NAME, CK_SYSOP_FIRST_NAME,
    CK_SYSOP_LAST_NAME, CK_SYSTEM_NAME, CK_RIP, CK_COUNT
};
static_assert(static_cast<int>(CK_COUNT) == static_cast<int>(WK_CUSTOM_KEYWORDS), "one entry per custom line keyword");

constexpr size_t CUSTOM_LINE_LIMIT = 254;

std::unique_ptr<TextReader> custom_file;

// The time a line gives, in minutes, by how many numbers it holds.
long minutes_from(int keyword, const char *line)
{
    long t[3];
    const int count = config_time(line, t, nullptr);
    switch (keyword) {
    case CK_HOURS_LEFT: return t[0] * 60;
    case CK_MINUTES_LEFT: return count == 1 ? t[0] : t[0] * 60 + t[1];
    default:  // seconds left
        if (count == 1)
            return t[0] / 60;
        if (count == 2)
            return t[0] + t[1] / 60;
        return t[0] * 60 + t[1] + t[2] / 60;
    }
}

void append_name(char *field, size_t room, const char *line)
{
    append_text(field, room, " ");
    append_text(field, room, name_case(line));
}

void apply_line(int keyword, const std::string &text)
{
    wk_control_t &c = WK_CONTROL;
    const char *line = text.c_str();
    const long number = config_number(line);
    const bool yes = config_yes(line);
    switch (keyword) {
    case CK_COM_PORT: c.port = static_cast<int8_t>(number - 1); break;
    case CK_FOSSIL_PORT: c.port = static_cast<int8_t>(number); break;
    case CK_MODEM_BPS: c.baud = static_cast<uint32_t>(number); break;
    case CK_LOCAL_MODE:
        if (yes)
            c.baud = 0;
        break;
    case CK_USER_NAME:
    case CK_USER_FIRST_NAME: set_text(c.user_name, first(name_case(text), 34)); break;
    case CK_USER_LAST_NAME: append_name(c.user_name, 35, line); break;
    case CK_ALIAS: set_text(c.user_handle, first(name_case(text), 35)); break;
    case CK_HOURS_LEFT:
    case CK_MINUTES_LEFT:
    case CK_SECONDS_LEFT:
        c.user_timelimit = static_cast<int16_t>(c.user_timelimit + minutes_from(keyword, line));
        break;
    case CK_ANSI: c.user_ansi = yes; break;
    case CK_AVATAR: c.user_avatar = yes; break;
    case CK_PAGE_PAUSING: c.user_page_pausing = yes; break;
    case CK_SCREEN_LENGTH: c.user_screen_length = static_cast<uint16_t>(number); break;
    case CK_SCREEN_CLEARING:
        c.user_attribute = static_cast<uint8_t>(yes ? c.user_attribute | 0x02
                                                    : c.user_attribute & ~0x02);
        break;
    case CK_SECURITY: c.user_security = static_cast<uint16_t>(number); break;
    case CK_CITY: set_text(c.user_location, first(name_case(text), 25)); break;
    case CK_NODE: _NODE_NUMBER = static_cast<int32_t>(number); break;
    case CK_SYSOP_NAME:
    case CK_SYSOP_FIRST_NAME: set_text(c.sysop_name, first(name_case(text), 38)); break;
    case CK_SYSOP_LAST_NAME: append_name(c.sysop_name, 39, line); break;
    case CK_SYSTEM_NAME: set_text(c.system_name, first(text, 39)); break;
    case CK_RIP: c.user_rip = yes; break;
    default: break;  // Ignore, or a keyword no entry matches
    }
}

void take_custom_defaults()
{
    wk_control_t &c = WK_CONTROL;
    c.drop_file_type = WK_DROP_CUSTOM;
    c.user_attribute = 6;
    c.user_screen_length = 23;
    c.user_ansi = 1;
    c.user_rip = 0;
    c.user_avatar = 0;
    c.user_page_pausing = 1;
    c.page_duration = 15;
    c.user_timelimit = 0;
    set_text(c.user_name, "Unknown User");
    set_text(c.user_location, "Unknown Location");
    c.user_security = 1;
}

}  // namespace

bool custom_file_open(const char *name)
{
    std::string path;
    if (strchr(name, '/') != nullptr)
        path = plat::resolve_path_nocase(name);
    else
        path = find_in_drop_dirs(name);
    std::string data;
    if (path.empty() || !load_text_file(path, &data))
        return false;
    custom_file = std::make_unique<TextReader>(std::move(data));
    take_custom_defaults();
    return true;
}

bool custom_file_is_open()
{
    return custom_file != nullptr;
}

void custom_file_line(const char *line_keyword)
{
    std::string text;
    LineEnd end = LineEnd::none;
    if (!custom_file || !custom_file->next(&text, &end))
        return;
    text = first(text, CUSTOM_LINE_LIMIT);
    for (int i = 0; i < WK_CUSTOM_KEYWORDS; ++i) {
        if (strcasecmp(line_keyword, WK_CONTROL.custom_keywords[i]) == 0) {
            apply_line(i, text);
            return;
        }
    }
}

void custom_file_close()
{
    custom_file.reset();
}

}  // namespace wk
