/*
 * config.cpp - option_config: the kit's configuration file.
 *
 * The file is read line by line.  On each line a ';' starts a comment; the
 * first word is the keyword (letter case ignored, looked up in the
 * renamable table config_keywords) and the rest, trimmed, its value.
 * Every non-empty line then goes to config_line_hook, recognised or not.
 * Settings that wk_init would overwrite are held back until it has run.
 */
#include <strings.h>

#include <cctype>
#include <cstddef>
#include <cstring>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/config.h"
#include "dropfiles/log.h"
#include "dropfiles/text_lines.h"
#include "jambkit/config.h"
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "jambkit/session.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace wk {
namespace {

// Turns a text file of keyword lines into settings of the control record. option_config loads the
// text, config_parse_text cuts it into lines, and parse_line finds the table row for each keyword
// and lets apply_row store the value as the row's kind asks. Rows that name a field write to
// WK_CONTROL at once, while several action rows only fill the shared Deferred object.
// config_apply_deferred copies that object over after wk_init has run, so the two steps must stay
// in this order. The keyword tables have to be filled before parsing, because the lookup compares
// against their current names.
constexpr size_t CONFIG_LINE_LIMIT = 256;
constexpr size_t KEYWORD_LIMIT = 32;
constexpr size_t NAME_LIMIT = 39;
constexpr size_t PERSONALITY_LIMIT = 32;
constexpr const char *DEFAULT_FILE_NAME = "door.cfg";

// Settings held back until initialisation has run, each with its "seen" mark.
struct Deferred {
    bool paging_seen = false;
    // Both are minutes since midnight.
    int paging_start = 0, paging_end = 0;
    // The marks are separate from the values because zero or an empty text can be a real setting;
    // a page duration of 0, for example, is still applied.
    bool inactivity_seen = false;
    long inactivity = 0;
    bool sysop_seen = false;
    std::string sysop_name;
    bool system_seen = false;
    std::string system_name;
    bool page_duration_seen = false;
    long page_duration = 0;
    bool door_dir_seen = false;
    std::string door_dir;
};

Deferred deferred;
std::string saved_directory;  // where the process was before DoorDir
std::string personality;

bool is_blank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Copies a value into a fixed field only when it fits whole: a path cut
// short would name some other file.
void set_path_field(char *field, size_t size, const char *value)
{
    // The strict comparison leaves room for the terminating null: an 80-byte field takes at most
    // 79 characters. A longer value leaves the field as it was.
    if (strlen(value) < size)
        set_text(field, size, value);
}

int minutes_of(const long time[3])
{
    // Hours and minutes count, seconds are dropped: 9:30:15 gives 9 * 60 + 30 = 570.
    return static_cast<int>(time[0] * 60 + time[1]);
}

void take_paging_hours(const char *value)
{
    // "8:00 22:30" is read in two calls. The first stops at the blank and leaves rest there, the
    // second starts after the blanks, and the result is 480 and 1350. A missing second time counts
    // as 0.
    long start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    const char *rest = value;
    config_time(rest, start, &rest);
    while (is_blank(*rest))
        ++rest;
    config_time(rest, end, &rest);
    deferred.paging_seen = true;
    deferred.paging_start = minutes_of(start);
    deferred.paging_end = minutes_of(end);
}

// A plain directory; a trailing "/" goes unless the value is "/" alone.
void take_door_dir(const char *value)
{
    // Only one slash is removed, so "/games/" becomes "/games"; the size test keeps "/" from
    // turning into an empty name.
    std::string dir = value;
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    deferred.door_dir_seen = true;
    deferred.door_dir = dir;
    // The process has not moved yet, since the change itself waits for config_apply_deferred.
    // config_restore_directory goes back to the place noted here.
    saved_directory = plat::current_directory();
}

long hexadecimal(const char *text)
{
    // Anything before the first hexadecimal digit is skipped; without such a digit the result is
    // 0.
    while (*text && !isxdigit(static_cast<unsigned char>(*text)))
        ++text;
    // Without this step "0x3F8" would end at the x and give 0. With it the digits give 3 * 256 +
    // 15 * 16 + 8 = 1016.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    long value = 0;
    // The mask is applied at every digit, so a long value cannot overflow and keeps its low 24
    // bits: 1234567 becomes 0x234567.
    for (; isxdigit(static_cast<unsigned char>(*text)); ++text)
        value = (value * 16 + (isdigit(static_cast<unsigned char>(*text))
                                   ? *text - '0'
                                   : toupper(static_cast<unsigned char>(*text)) - 'A' + 10)) &
                0xFFFFFF;
    return value;
}

// A value with a '-' just before its digits counts as 0.
long non_negative(const char *text)
{
    const char *digit = text;
    while (*digit && !isdigit(static_cast<unsigned char>(*digit)))
        ++digit;
    // config_number skips a minus sign and would read "-5" as 5, so the sign is checked here. The
    // first test keeps digit[-1] from reading before the start of the text.
    if (digit > text && digit[-1] == '-')
        return 0;
    return config_number(text);
}

void take_node(const char *value)
{
    _NODE_NUMBER = static_cast<int32_t>(config_number(value));
}

void take_sysop_name(const char *value)
{
    // The mark is set for an empty value too, so the keyword alone on its line blanks the name
    // instead of leaving it unchanged.
    deferred.sysop_seen = true;
    deferred.sysop_name = first(value, NAME_LIMIT);
}

void take_system_name(const char *value)
{
    deferred.system_seen = true;
    deferred.system_name = first(value, NAME_LIMIT);
}

void take_custom_file_name(const char *value)
{
    // The order of lines in the file matters: a LocalMode line above this one has already set
    // force_local, and the custom file is then not opened.
    if (!custom_file_is_open() && !WK_CONTROL.force_local)
        custom_file_open(value);
}

void take_custom_file_line(const char *value)
{
    custom_file_line(value);
}

void take_inactivity(const char *value)
{
    deferred.inactivity_seen = true;
    // A negative value is held as 0, which config_apply_deferred passes over, so it leaves the
    // timeout unchanged.
    deferred.inactivity = non_negative(value);
}

void take_page_duration(const char *value)
{
    deferred.page_duration_seen = true;
    deferred.page_duration = config_number(value);
}

void take_personality(const char *value)
{
    personality = first(value, PERSONALITY_LIMIT);
}

void take_socket_handle(const char *value)
{
    // A separate mark is needed because 0 is a valid descriptor number.
    WK_CONTROL.line_handle_given = 1;
    // config_number can return up to 0xFFFFFFFF; clearing the top bit keeps the stored handle from
    // becoming negative.
    WK_CONTROL.line_handle = static_cast<int32_t>(config_number(value) & 0x7FFFFFFF);
}

// "Backspace" (xterm and its kind) or "Delete" (BBS terminals); anything
// else leaves the choice to the terminal's type.
void take_del_key(const char *value)
{
    if (strcasecmp(value, "Backspace") == 0)
        WK_CONTROL.line_del_key = WK_DEL_BACKSPACE;
    else if (strcasecmp(value, "Delete") == 0)
        WK_CONTROL.line_del_key = WK_DEL_DELETE;
}

using Kind = ConfigKeyword::Kind;
// A control record field: its offset and its size.
#define WK_FIELD(name) offsetof(wk_control_t, name), sizeof(wk_control_t::name)
// Offset and size stay 0 for these rows, as apply_row only calls their function.
#define WK_ACTION(function) 0, 0, function

// The renamable table's rows, in its order (doors rename entries by their
// position in config_keywords).
const ConfigKeyword MAIN_KEYWORDS[] = {
    {"Node", Kind::action, WK_ACTION(take_node)},
    {"BBSDir", Kind::path, WK_FIELD(bbs_dir)},
    {"DoorDir", Kind::action, WK_ACTION(take_door_dir)},
    {"LogFileName", Kind::path, WK_FIELD(logfile_name)},
    {"DisableLogging", Kind::flag, WK_FIELD(disable_logging)},
    {"SundayPagingHours", Kind::paging_hours, 0, 0},
    {"MondayPagingHours", Kind::paging_hours, 0, 1},
    {"TuesdayPagingHours", Kind::paging_hours, 0, 2},
    {"WednesdayPagingHours", Kind::paging_hours, 0, 3},
    {"ThursdayPagingHours", Kind::paging_hours, 0, 4},
    {"FridayPagingHours", Kind::paging_hours, 0, 5},
    {"SaturdayPagingHours", Kind::paging_hours, 0, 6},
    {"MaximumDoorTime", Kind::number, WK_FIELD(maximum_door_time)},
    {"SysopName", Kind::action, WK_ACTION(take_sysop_name)},
    {"SystemName", Kind::action, WK_ACTION(take_system_name)},
    {"SwappingDisable", Kind::flag, WK_FIELD(swapping_disable)},
    {"SwappingDir", Kind::text, WK_FIELD(swap_path)},
    {"SwappingNoEMS", Kind::flag, WK_FIELD(swapping_no_ems)},
    // Accepted for old files; the BBS gives the line.
    {"LockedBPS", Kind::ignored, 0, 0},
    {"SerialPort", Kind::ignored, 0, 0},
    {"CustomFileName", Kind::action, WK_ACTION(take_custom_file_name)},
    {"CustomFileLine", Kind::action, WK_ACTION(take_custom_file_line)},
    {"InactivityTimeout", Kind::action, WK_ACTION(take_inactivity)},
    {"PageDuration", Kind::action, WK_ACTION(take_page_duration)},
    {"ChatUserColour", Kind::colour, WK_FIELD(colour_chat_user)},
    {"ChatSysopColour", Kind::colour, WK_FIELD(colour_chat_sysop)},
    {"FileListTitleColour", Kind::colour, WK_FIELD(colour_list_title)},
    {"FileListNameColour", Kind::colour, WK_FIELD(colour_list_name)},
    {"FileListSizeColour", Kind::colour, WK_FIELD(colour_list_size)},
    {"FileListDescriptionColour", Kind::colour, WK_FIELD(colour_list_description)},
    {"FileListOfflineColour", Kind::colour, WK_FIELD(colour_list_offline)},
    {"Personality", Kind::action, WK_ACTION(take_personality)},
    {"NoFossil", Kind::flag, WK_FIELD(no_fossil)},
    {"PortAddress", Kind::hexadecimal, WK_FIELD(port_address)},
    {"PortIRQ", Kind::number, WK_FIELD(port_irq)},
    {"ReceiveBuffer", Kind::number, WK_FIELD(receive_buffer_size)},
    {"TransmitBuffer", Kind::number, WK_FIELD(transmit_buffer_size)},
    {"PagePromptColour", Kind::colour, WK_FIELD(colour_continue_prompt)},
    {"LocalMode", Kind::flag, WK_FIELD(force_local)},
    {"PopupMenuTitleColour", Kind::colour, WK_FIELD(colour_popup_title)},
    {"PopupMenuBorderColour", Kind::colour, WK_FIELD(colour_popup_border)},
    {"PopupMenuTextColour", Kind::colour, WK_FIELD(colour_popup_text)},
    {"PopupMenuKeyColour", Kind::colour, WK_FIELD(colour_popup_key)},
    {"PopupMenuHighlightColour", Kind::colour, WK_FIELD(colour_popup_highlight)},
    {"PopupMenuHighKeyColour", Kind::colour, WK_FIELD(colour_popup_highkey)},
    {"NoFIFO", Kind::flag, WK_FIELD(no_fifo)},
    {"FIFOTriggerSize", Kind::number, WK_FIELD(fifo_trigger_size)},
};
// MAIN_KEYWORDS and config_keywords are matched by index alone, so a missing or extra row would
// give later keywords the wrong setting.
static_assert(sizeof MAIN_KEYWORDS / sizeof MAIN_KEYWORDS[0] == WK_CONFIG_KEYWORDS,
              "one row per entry of the renamable table");

// The ways Linux BBSes hand over a caller.  They are kept out of the
// renamable table, whose size and order doors may rely on.
const ConfigKeyword HOST_KEYWORDS[] = {
    {"StandardIO", Kind::flag, WK_FIELD(line_stdio)},
    {"SocketHandle", Kind::action, WK_ACTION(take_socket_handle)},
    {"RawSocket", Kind::flag, WK_FIELD(line_raw)},
    {"UTF8", Kind::flag, WK_FIELD(line_utf8)},
    {"DelKey", Kind::action, WK_ACTION(take_del_key)},
};

#undef WK_FIELD
#undef WK_ACTION

// Rows other subsystems added, looked up after the host keywords.
constexpr size_t ADDED_LISTS = 8;
// Only the pointer is kept, so the rows must stay in place for as long as files may be parsed.
struct AddedRows {
    const ConfigKeyword *rows;
    size_t count;
};
AddedRows added[ADDED_LISTS];
// config_reset does not clear this count; added lists last for the whole process.
size_t added_lists = 0;

// row.member is a byte offset into the control record. row.limit is the field's size, except in
// paging-hours rows, where it is the day of the week.
void apply_row(const ConfigKeyword &row, const char *value, int weekday)
{
    uint8_t *field = reinterpret_cast<uint8_t *>(&WK_CONTROL) + row.member;
    char *text = reinterpret_cast<char *>(field);
    switch (row.kind) {
    // The keyword's presence is enough and its value is not looked at, so turning a flag off means
    // leaving the line out.
    case Kind::flag: *field = 1; break;
    case Kind::number:
        set_number(field, row.limit, static_cast<uint32_t>(config_number(value)));
        break;
    case Kind::hexadecimal:
        set_number(field, row.limit, static_cast<uint32_t>(hexadecimal(value)));
        break;
    case Kind::text: set_text(text, row.limit, value); break;
    case Kind::path: set_path_field(text, row.limit, value); break;
    case Kind::colour: *field = wk_colour_config(value); break;
    case Kind::paging_hours:
        // Days count from Sunday as 0, like tm_wday: on a Wednesday only the row with 3 is taken,
        // and the other days' lines change nothing.
        if (static_cast<int>(row.limit) == weekday)
            take_paging_hours(value);
        break;  // another day's paging hours
    case Kind::ignored: break;
    case Kind::action: row.action(value); break;
    }
}

// The row of a keyword outside the renamable table; null when none.
const ConfigKeyword *find_other_keyword(const char *keyword)
{
    for (const ConfigKeyword &row : HOST_KEYWORDS)
        if (strcasecmp(keyword, row.name) == 0)
            return &row;
    // Lists are searched in the order they were added. A name that the renamable table or the host
    // keywords already use is found there first, so an added row cannot replace it.
    for (size_t list = 0; list < added_lists; ++list)
        for (size_t i = 0; i < added[list].count; ++i)
            if (strcasecmp(keyword, added[list].rows[i].name) == 0)
                return &added[list].rows[i];
    return nullptr;
}

// The row of a keyword: the renamable table by its current names first.
const ConfigKeyword *find_keyword(const char *keyword)
{
    // The name compared is the one in the control record, which a door may have changed, while the
    // row comes from the fixed table at the same index. Renaming an entry therefore keeps its
    // meaning.
    for (int i = 0; i < WK_CONFIG_KEYWORDS; ++i)
        if (strcasecmp(keyword, WK_CONTROL.config_keywords[i]) == 0)
            return &MAIN_KEYWORDS[i];
    return find_other_keyword(keyword);
}

// One line of the file, at most CONFIG_LINE_LIMIT characters of it.
void parse_line(std::string line, int weekday)
{
    // The cut comes before the split into words, so no value can contain a semicolon, not even a
    // path or a name.
    const size_t cut = line.find_first_of("\r\n;");
    if (cut != std::string::npos)
        line.resize(cut);
    size_t at = 0;
    while (at < line.size() && is_blank(line[at]))
        ++at;
    if (at == line.size())
        return;
    // Only a blank ends the keyword. "Node 3 ; main" has become "Node 3 " by now and gives NODE
    // and "3", while "Node=3" is one single word that matches no built-in name.
    size_t word_end = at;
    while (word_end < line.size() && !is_blank(line[word_end]))
        ++word_end;
    char keyword[KEYWORD_LIMIT + 1];
    // The keyword is cut to 32 characters and put in upper case, and the hook receives it in this
    // form.
    set_text(keyword, upper(first(line.substr(at, word_end - at), KEYWORD_LIMIT)));
    size_t value_start = word_end;
    while (value_start < line.size() && is_blank(line[value_start]))
        ++value_start;
    size_t value_end = line.size();
    // Stopping at value_start makes the value of a lone keyword an empty text.
    while (value_end > value_start && is_blank(line[value_end - 1]))
        --value_end;
    std::string value_text = line.substr(value_start, value_end - value_start);
    // The caller has cut the line to CONFIG_LINE_LIMIT, so a value fits whole with its null.
    char value[CONFIG_LINE_LIMIT + 1];
    set_text(value, value_text);
    if (const ConfigKeyword *row = find_keyword(keyword))
        apply_row(*row, value, weekday);
    // The hook runs after the built-in setting is stored, so it can still change the field. Both
    // texts are local buffers and end with this call; a hook that needs them later must copy them.
    if (WK_CONTROL.config_line_hook)
        WK_CONTROL.config_line_hook(keyword, value);
}

void upper_case_keyword_tables()
{
    wk_control_t &c = WK_CONTROL;
    for (auto &entry : c.config_keywords)
        set_text(entry, upper(entry));
    for (auto &entry : c.custom_keywords)
        set_text(entry, upper(entry));
}

// The configuration file, or on a DOS-style name its last part in the
// current directory.
bool load_config_file(std::string *text)
{
    // A null config_filename selects door.cfg.
    const char *name = WK_CONTROL.config_filename ? WK_CONTROL.config_filename : DEFAULT_FILE_NAME;
    if (plat::read_file(plat::resolve_path_nocase(name), text, TEXT_FILE_LIMIT))
        return true;
    // The later of the last backslash and the last colon starts the file name: both
    // "C:\DOORS\MY.CFG" and "C:MY.CFG" lead to MY.CFG.
    const char *last = strrchr(name, '\\');
    const char *colon = strrchr(name, ':');
    if (colon && (!last || colon > last))
        last = colon;
    // A name without either separator, or with nothing after it, has no second place to try and
    // fails here.
    return last && last[1] && plat::read_file(plat::resolve_path_nocase(last + 1), text,
                                              TEXT_FILE_LIMIT);
}

int today()
{
    return plat::local_time(plat::calendar_now()).tm_wday;
}

}  // namespace

// Reads the first run of digits and ignores what surrounds it: "= 12 min" gives 12, and a text
// without digits gives 0. A minus sign is skipped like any other character.
long config_number(const char *text)
{
    while (*text && !isdigit(static_cast<unsigned char>(*text)))
        ++text;
    unsigned long value = 0;
    // Masking at each digit makes large numbers wrap at 32 bits, so 4294967297 gives 1.
    for (; isdigit(static_cast<unsigned char>(*text)); ++text)
        value = (value * 10 + static_cast<unsigned long>(*text - '0')) & 0xFFFFFFFFul;
    return static_cast<long>(value);
}

bool config_yes(const char *text)
{
    while (is_blank(*text))
        ++text;
    // The test of *text must come first, because strchr also finds the terminating null and would
    // make an empty value a yes.
    return *text && strchr("1GTYgty", *text) != nullptr;
}

// Reads up to three numbers parted by one of ":.,;" and returns how many were read. "8:30" gives
// 8, 30, 0 and returns 2. The count is at least 1, since an empty text is read as a single 0.
int config_time(const char *text, long out[3], const char **end)
{
    int count = 0;
    while (count < 3) {
        long value = 0;
        // The remainder keeps the last five digits, so a long run of digits cannot overflow.
        for (; isdigit(static_cast<unsigned char>(*text)); ++text)
            value = (value * 10 + (*text - '0')) % 100000;
        out[count++] = value;
        // The count is tested first so that a separator after the third number stays unread. The
        // test of *text is needed because strchr would accept the terminating null and the loop
        // would step past the end.
        if (count == 3 || !*text || !strchr(":.,;", *text))
            break;
        ++text;
    }
    for (int i = count; i < 3; ++i)
        out[i] = 0;
    // The caller gets the first unread character, which lets take_paging_hours read a second time
    // from the same text.
    if (end)
        *end = text;
    return count;
}

void config_parse_text(const std::string &text, int weekday)
{
    // The tables are changed in place, so a door that reads them afterwards sees upper-case names.
    upper_case_keyword_tables();
    TextReader reader(text);
    std::string line;
    LineEnd end = LineEnd::none;
    // What lies beyond the limit on a long line is dropped; it is not read as a line of its own.
    while (reader.next(&line, &end))
        parse_line(first(line, CONFIG_LINE_LIMIT), weekday);
    // Closes a custom file that the text opened, so it does not stay open past the end of parsing.
    custom_file_close();
}

void config_apply_deferred()
{
    wk_control_t &c = WK_CONTROL;
    if (deferred.paging_seen) {
        c.paging_start = static_cast<int16_t>(deferred.paging_start);
        c.paging_end = static_cast<int16_t>(deferred.paging_end);
    }
    // An inactivity of 0 does not switch the timeout off; it leaves the value already in the
    // record.
    if (deferred.inactivity_seen && deferred.inactivity != 0)
        c.inactivity = static_cast<int16_t>(deferred.inactivity);
    if (deferred.sysop_seen)
        set_text(c.sysop_name, deferred.sysop_name);
    if (deferred.system_seen)
        set_text(c.system_name, deferred.system_name);
    if (deferred.page_duration_seen)
        c.page_duration = static_cast<uint8_t>(deferred.page_duration);
    // door_dir_seen stays set after the change, because config_restore_directory uses it to tell
    // that there is a directory to go back to.
    if (deferred.door_dir_seen)
        plat::change_directory(deferred.door_dir);
}

// Clears what an earlier file left behind, so its marks cannot affect the next session. Values
// already written to the control record stay.
void config_reset()
{
    deferred = Deferred();
    saved_directory.clear();
    personality.clear();
    custom_file_close();
}

void config_fill_keyword_tables()
{
    wk_control_t &c = WK_CONTROL;
    // Only empty entries are filled, so names a door set beforehand survive, and calling this
    // again changes nothing.
    for (int i = 0; i < WK_CONFIG_KEYWORDS; ++i)
        if (c.config_keywords[i][0] == '\0')
            set_text(c.config_keywords[i], MAIN_KEYWORDS[i].name);
    for (int i = 0; i < WK_CUSTOM_KEYWORDS; ++i)
        if (c.custom_keywords[i][0] == '\0')
            set_text(c.custom_keywords[i], custom_keyword_name(i));
}

void config_add_keywords(const ConfigKeyword *rows, size_t count)
{
    // Lists are told apart by address, not by content, so a caller must pass the same array each
    // time.
    for (size_t list = 0; list < added_lists; ++list)
        if (added[list].rows == rows)
            return;  // a later session of the same process adds them again
    // When all ADDED_LISTS places are taken, a further list is left out without notice and its
    // keywords go only to the hook.
    if (added_lists < ADDED_LISTS)
        added[added_lists++] = {rows, count};
}

// The pointer leads into the deferred text, so it holds only until the next SystemName line or
// config_reset.
const char *config_system_name()
{
    return deferred.system_seen ? deferred.system_name.c_str() : nullptr;
}

const char *config_sysop_name()
{
    return deferred.sysop_seen ? deferred.sysop_name.c_str() : nullptr;
}

bool config_personality_requested(const char **name)
{
    // name is left untouched when the answer is false, so callers must check the result before
    // using it.
    if (!mps_installed() || personality.empty())
        return false;
    *name = personality.c_str();
    return true;
}

void config_restore_directory()
{
    if (!deferred.door_dir_seen)
        return;
    if (!saved_directory.empty())
        plat::change_directory(saved_directory);
    // Clearing the mark makes a second call do nothing, so the directory is not changed again.
    deferred.door_dir_seen = false;
    saved_directory.clear();
}

}  // namespace wk

using namespace wk;

// Runs in two passes. Called before initialisation, it only registers itself if no other function
// is set, and starts wk_init. Called once the kit is marked initialised, it reads the file.
extern "C" WK_API void option_config(void)
{
    wk_control_t &c = WK_CONTROL;
    if (!initialised()) {
        // Called by the program itself rather than through config_function:
        // let wk_init come back here with the kit marked initialised.
        if (c.config_function == nullptr)
            c.config_function = option_config;
        wk_init();
        return;
    }
    set_configuring(true);
    // Must come before parsing, since an empty table entry matches no keyword.
    config_fill_keyword_tables();
    std::string text;
    // An unreadable file only sets the error code; initialisation still goes on with the settings
    // already there.
    if (load_config_file(&text))
        config_parse_text(text, today());
    else
        c.error = WK_ERR_FILE;
    set_configuring(false);
    // The mark is up only during this nested wk_init call, so that it can be told from a call by
    // the program.
    set_called_from_configuration(true);
    wk_init();
    set_called_from_configuration(false);
    // Comes last because wk_init would overwrite these values if they were stored earlier.
    config_apply_deferred();
}
