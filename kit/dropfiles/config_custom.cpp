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

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "dropfiles/config.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/files.h"

namespace wk {
namespace {

constexpr size_t CUSTOM_LINE_LIMIT = 254;

std::unique_ptr<TextReader> custom_file;

// What a custom drop-file line holds, by its line keyword.
struct CustomLine {
    enum class Kind {
        ignored,     // nothing
        number,      // decimal digits into a field of 1, 2 or 4 bytes
        yes_no,      // a yes/no flag (config_yes)
        cased_text,  // the line in name case, cut to `limit`
        text,        // the line as it stands, cut to `limit`
        last_name,   // " " and the name in name case, the field kept to `limit`
        action,      // the row's function takes the line
    };
    const char *name;
    Kind kind;
    size_t member = 0;  // offset of the field in wk_control_t
    size_t size = 0;    // the field's size
    size_t limit = 0;
    void (*action)(const char *line) = nullptr;
};

// The time a line gives, in minutes, by how many numbers it holds.
long hours_of(const long t[3], int) { return t[0] * 60; }
long minutes_of(const long t[3], int count) { return count == 1 ? t[0] : t[0] * 60 + t[1]; }
long seconds_of(const long t[3], int count)
{
    if (count == 1)
        return t[0] / 60;
    if (count == 2)
        return t[0] + t[1] / 60;
    return t[0] * 60 + t[1] + t[2] / 60;
}

void add_time(const char *line, long (*minutes)(const long t[3], int count))
{
    long t[3];
    const int count = config_time(line, t, nullptr);
    WK_CONTROL.user_timelimit = static_cast<int16_t>(WK_CONTROL.user_timelimit + minutes(t, count));
}

void take_hours_left(const char *line) { add_time(line, hours_of); }
void take_minutes_left(const char *line) { add_time(line, minutes_of); }
void take_seconds_left(const char *line) { add_time(line, seconds_of); }

void take_com_port(const char *line)
{
    WK_CONTROL.port = static_cast<int8_t>(config_number(line) - 1);
}

void take_fossil_port(const char *line)
{
    WK_CONTROL.port = static_cast<int8_t>(config_number(line));
}

void take_local_mode(const char *line)
{
    if (config_yes(line))
        WK_CONTROL.baud = 0;
}

void take_screen_clearing(const char *line)
{
    uint8_t &attribute = WK_CONTROL.user_attribute;
    attribute = static_cast<uint8_t>(config_yes(line) ? attribute | 0x02 : attribute & ~0x02);
}

void take_node(const char *line)
{
    _NODE_NUMBER = static_cast<int32_t>(config_number(line));
}

using Kind = CustomLine::Kind;
#define WK_FIELD(name) offsetof(wk_control_t, name), sizeof(wk_control_t::name)
#define WK_ACTION(function) 0, 0, 0, function

// The renamable table's rows, in its order (doors rename entries by their
// position in custom_keywords).
const CustomLine CUSTOM_LINES[] = {
    {"Ignore", Kind::ignored},
    {"ComPort", Kind::action, WK_ACTION(take_com_port)},
    {"FossilPort", Kind::action, WK_ACTION(take_fossil_port)},
    {"ModemBPS", Kind::number, WK_FIELD(baud)},
    {"LocalMode", Kind::action, WK_ACTION(take_local_mode)},
    {"UserName", Kind::cased_text, WK_FIELD(user_name), 34},
    {"UserFirstName", Kind::cased_text, WK_FIELD(user_name), 34},
    {"UserLastName", Kind::last_name, WK_FIELD(user_name), 35},
    {"Alias", Kind::cased_text, WK_FIELD(user_handle), 35},
    {"HoursLeft", Kind::action, WK_ACTION(take_hours_left)},
    {"MinutesLeft", Kind::action, WK_ACTION(take_minutes_left)},
    {"SecondsLeft", Kind::action, WK_ACTION(take_seconds_left)},
    {"ANSI", Kind::yes_no, WK_FIELD(user_ansi)},
    {"AVATAR", Kind::yes_no, WK_FIELD(user_avatar)},
    {"PagePausing", Kind::yes_no, WK_FIELD(user_page_pausing)},
    {"ScreenLength", Kind::number, WK_FIELD(user_screen_length)},
    {"ScreenClearing", Kind::action, WK_ACTION(take_screen_clearing)},
    {"Security", Kind::number, WK_FIELD(user_security)},
    {"City", Kind::cased_text, WK_FIELD(user_location), 25},
    {"Node", Kind::action, WK_ACTION(take_node)},
    {"SysopName", Kind::cased_text, WK_FIELD(sysop_name), 38},
    {"SysopFirstName", Kind::cased_text, WK_FIELD(sysop_name), 38},
    {"SysopLastName", Kind::last_name, WK_FIELD(sysop_name), 39},
    {"SystemName", Kind::text, WK_FIELD(system_name), 39},
    {"RIP", Kind::yes_no, WK_FIELD(user_rip)},
};
static_assert(sizeof CUSTOM_LINES / sizeof CUSTOM_LINES[0] == WK_CUSTOM_KEYWORDS,
              "one row per entry of the renamable table");

#undef WK_FIELD
#undef WK_ACTION

void apply_line(const CustomLine &row, const std::string &text)
{
    uint8_t *field = reinterpret_cast<uint8_t *>(&WK_CONTROL) + row.member;
    char *chars = reinterpret_cast<char *>(field);
    const char *line = text.c_str();
    switch (row.kind) {
    case Kind::ignored: break;
    case Kind::number:
        set_number(field, row.size, static_cast<uint32_t>(config_number(line)));
        break;
    case Kind::yes_no: *field = config_yes(line); break;
    case Kind::cased_text: set_text(chars, row.size, first(name_case(text), row.limit)); break;
    case Kind::text: set_text(chars, row.size, first(text, row.limit)); break;
    case Kind::last_name:
        append_text(chars, row.limit, " ");
        append_text(chars, row.limit, name_case(line));
        break;
    case Kind::action: row.action(line); break;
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

const char *custom_keyword_name(int position)
{
    return CUSTOM_LINES[position].name;
}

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
            apply_line(CUSTOM_LINES[i], text);
            return;
        }
    }
}

void custom_file_close()
{
    custom_file.reset();
}

}  // namespace wk
