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
#include <cstring>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/config.h"
#include "dropfiles/log.h"
#include "dropfiles/text_lines.h"
#include "jambkit/config.h"
#include "jambkit/control.h"
#include "jambkit/session.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sysop/console_server.h"

// Colour words are decoded by the output module when it is linked in.
extern "C" unsigned char wk_colour_config(char *text) __attribute__((weak));

namespace wk {
namespace {

// Positions in config_keywords; the order is the table's.
enum Keyword {
    KW_NODE, KW_BBS_DIR, KW_DOOR_DIR, KW_LOG_FILE_NAME, KW_DISABLE_LOGGING,
    KW_SUNDAY_PAGING, KW_SATURDAY_PAGING = KW_SUNDAY_PAGING + 6,
    KW_MAXIMUM_DOOR_TIME, KW_SYSOP_NAME, KW_SYSTEM_NAME, KW_SWAPPING_DISABLE,
    KW_SWAPPING_DIR, KW_SWAPPING_NO_EMS, KW_LOCKED_BPS, KW_SERIAL_PORT,
    KW_CUSTOM_FILE_NAME, KW_CUSTOM_FILE_LINE, KW_INACTIVITY_TIMEOUT, KW_PAGE_DURATION,
    KW_CHAT_USER_COLOUR, KW_CHAT_SYSOP_COLOUR, KW_LIST_TITLE_COLOUR, KW_LIST_NAME_COLOUR,
    KW_LIST_SIZE_COLOUR, KW_LIST_DESCRIPTION_COLOUR, KW_LIST_OFFLINE_COLOUR,
    KW_PERSONALITY, KW_NO_FOSSIL, KW_PORT_ADDRESS, KW_PORT_IRQ, KW_RECEIVE_BUFFER,
    KW_TRANSMIT_BUFFER, KW_PAGE_PROMPT_COLOUR, KW_LOCAL_MODE, KW_POPUP_TITLE_COLOUR,
    KW_POPUP_BORDER_COLOUR, KW_POPUP_TEXT_COLOUR, KW_POPUP_KEY_COLOUR,
    KW_POPUP_HIGHLIGHT_COLOUR, KW_POPUP_HIGHKEY_COLOUR, KW_NO_FIFO, KW_FIFO_TRIGGER_SIZE,
    KW_COUNT
};
static_assert(static_cast<int>(KW_COUNT) == static_cast<int>(WK_CONFIG_KEYWORDS), "one entry per configuration keyword");

const char *const MAIN_KEYWORDS[WK_CONFIG_KEYWORDS] = {
    "Node", "BBSDir", "DoorDir", "LogFileName", "DisableLogging",
    "SundayPagingHours", "MondayPagingHours", "TuesdayPagingHours", "WednesdayPagingHours",
    "ThursdayPagingHours", "FridayPagingHours", "SaturdayPagingHours",
    "MaximumDoorTime", "SysopName", "SystemName", "SwappingDisable", "SwappingDir",
    "SwappingNoEMS", "LockedBPS", "SerialPort", "CustomFileName", "CustomFileLine",
    "InactivityTimeout", "PageDuration", "ChatUserColour", "ChatSysopColour",
    "FileListTitleColour", "FileListNameColour", "FileListSizeColour",
    "FileListDescriptionColour", "FileListOfflineColour", "Personality", "NoFossil",
    "PortAddress", "PortIRQ", "ReceiveBuffer", "TransmitBuffer", "PagePromptColour",
    "LocalMode", "PopupMenuTitleColour", "PopupMenuBorderColour", "PopupMenuTextColour",
    "PopupMenuKeyColour", "PopupMenuHighlightColour", "PopupMenuHighKeyColour", "NoFIFO",
    "FIFOTriggerSize"};

const char *const CUSTOM_KEYWORDS[WK_CUSTOM_KEYWORDS] = {
    "Ignore", "ComPort", "FossilPort", "ModemBPS", "LocalMode", "UserName",
    "UserFirstName", "UserLastName", "Alias", "HoursLeft", "MinutesLeft", "SecondsLeft",
    "ANSI", "AVATAR", "PagePausing", "ScreenLength", "ScreenClearing", "Security", "City",
    "Node", "SysopName", "SysopFirstName", "SysopLastName", "SystemName", "RIP"};

// Keywords for the ways Linux BBSes hand over a caller.  They are kept out
// of the renamable table, whose size and order doors may rely on.
enum HostKeyword { HK_STANDARD_IO, HK_SOCKET_HANDLE, HK_RAW_SOCKET, HK_UTF8, HK_DEL_KEY, HK_COUNT };
const char *const HOST_KEYWORDS[HK_COUNT] = {"StandardIO", "SocketHandle", "RawSocket", "UTF8",
                                             "DelKey"};

constexpr size_t CONFIG_LINE_LIMIT = 256;
constexpr size_t KEYWORD_LIMIT = 32;
constexpr size_t NAME_LIMIT = 39;
constexpr size_t PERSONALITY_LIMIT = 32;
constexpr const char *DEFAULT_FILE_NAME = "door.cfg";

// Settings held back until initialisation has run, each with its "seen" mark.
struct Deferred {
    bool paging_seen = false;
    int paging_start = 0, paging_end = 0;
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
    if (strlen(value) < size)
        set_text(field, size, value);
}

void set_colour(uint8_t *field, char *value)
{
    if (wk_colour_config != nullptr)
        *field = wk_colour_config(value);
}

int minutes_of(const long time[3])
{
    return static_cast<int>(time[0] * 60 + time[1]);
}

void take_paging_hours(const char *value)
{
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
    std::string dir = value;
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    deferred.door_dir_seen = true;
    deferred.door_dir = dir;
    saved_directory = plat::current_directory();
}

long hexadecimal(const char *text)
{
    while (*text && !isxdigit(static_cast<unsigned char>(*text)))
        ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    long value = 0;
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
    if (digit > text && digit[-1] == '-')
        return 0;
    return config_number(text);
}

void apply_keyword(int keyword, char *value, int weekday)
{
    wk_control_t &c = WK_CONTROL;
    const long number = config_number(value);
    switch (keyword) {
    case KW_NODE: _NODE_NUMBER = static_cast<int32_t>(number); break;
    case KW_BBS_DIR: set_path_field(c.bbs_dir, sizeof c.bbs_dir, value); break;
    case KW_DOOR_DIR: take_door_dir(value); break;
    case KW_LOG_FILE_NAME: set_path_field(c.logfile_name, sizeof c.logfile_name, value); break;
    case KW_DISABLE_LOGGING: c.disable_logging = 1; break;
    case KW_MAXIMUM_DOOR_TIME: c.maximum_door_time = static_cast<uint16_t>(number); break;
    case KW_SYSOP_NAME:
        deferred.sysop_seen = true;
        deferred.sysop_name = first(value, NAME_LIMIT);
        break;
    case KW_SYSTEM_NAME:
        deferred.system_seen = true;
        deferred.system_name = first(value, NAME_LIMIT);
        break;
    case KW_SWAPPING_DISABLE: c.swapping_disable = 1; break;
    case KW_SWAPPING_DIR: set_text(c.swap_path, first(value, 79)); break;
    case KW_SWAPPING_NO_EMS: c.swapping_no_ems = 1; break;
    case KW_LOCKED_BPS:
    case KW_SERIAL_PORT: break;  // accepted for old files; the BBS gives the line
    case KW_CUSTOM_FILE_NAME:
        if (!custom_file_is_open() && !c.force_local)
            custom_file_open(value);
        break;
    case KW_CUSTOM_FILE_LINE: custom_file_line(value); break;
    case KW_INACTIVITY_TIMEOUT:
        deferred.inactivity_seen = true;
        deferred.inactivity = non_negative(value);
        break;
    case KW_PAGE_DURATION:
        deferred.page_duration_seen = true;
        deferred.page_duration = number;
        break;
    case KW_CHAT_USER_COLOUR: set_colour(&c.colour_chat_user, value); break;
    case KW_CHAT_SYSOP_COLOUR: set_colour(&c.colour_chat_sysop, value); break;
    case KW_LIST_TITLE_COLOUR: set_colour(&c.colour_list_title, value); break;
    case KW_LIST_NAME_COLOUR: set_colour(&c.colour_list_name, value); break;
    case KW_LIST_SIZE_COLOUR: set_colour(&c.colour_list_size, value); break;
    case KW_LIST_DESCRIPTION_COLOUR: set_colour(&c.colour_list_description, value); break;
    case KW_LIST_OFFLINE_COLOUR: set_colour(&c.colour_list_offline, value); break;
    case KW_PERSONALITY: personality = first(value, PERSONALITY_LIMIT); break;
    case KW_NO_FOSSIL: c.no_fossil = 1; break;
    case KW_PORT_ADDRESS: c.port_address = static_cast<uint16_t>(hexadecimal(value)); break;
    case KW_PORT_IRQ: c.port_irq = static_cast<uint8_t>(number); break;
    case KW_RECEIVE_BUFFER: c.receive_buffer_size = static_cast<uint16_t>(number); break;
    case KW_TRANSMIT_BUFFER: c.transmit_buffer_size = static_cast<uint16_t>(number); break;
    case KW_PAGE_PROMPT_COLOUR: set_colour(&c.colour_continue_prompt, value); break;
    case KW_LOCAL_MODE: c.force_local = 1; break;
    case KW_POPUP_TITLE_COLOUR: set_colour(&c.colour_popup_title, value); break;
    case KW_POPUP_BORDER_COLOUR: set_colour(&c.colour_popup_border, value); break;
    case KW_POPUP_TEXT_COLOUR: set_colour(&c.colour_popup_text, value); break;
    case KW_POPUP_KEY_COLOUR: set_colour(&c.colour_popup_key, value); break;
    case KW_POPUP_HIGHLIGHT_COLOUR: set_colour(&c.colour_popup_highlight, value); break;
    case KW_POPUP_HIGHKEY_COLOUR: set_colour(&c.colour_popup_highkey, value); break;
    case KW_NO_FIFO: c.no_fifo = 1; break;
    case KW_FIFO_TRIGGER_SIZE: c.fifo_trigger_size = static_cast<uint8_t>(number); break;
    default:
        if (keyword == KW_SUNDAY_PAGING + weekday)
            take_paging_hours(value);
        break;  // another day's paging hours
    }
}

// A keyword of the Linux hosts; false when the keyword is none of them.
bool apply_host_keyword(const char *keyword, const char *value)
{
    wk_control_t &c = WK_CONTROL;
    int index = 0;
    while (index < HK_COUNT && strcasecmp(keyword, HOST_KEYWORDS[index]) != 0)
        ++index;
    switch (index) {
    case HK_STANDARD_IO: c.line_stdio = 1; return true;
    case HK_SOCKET_HANDLE:
        c.line_handle_given = 1;
        c.line_handle = static_cast<int32_t>(config_number(value) & 0x7FFFFFFF);
        return true;
    case HK_RAW_SOCKET: c.line_raw = 1; return true;
    case HK_UTF8: c.line_utf8 = 1; return true;
    case HK_DEL_KEY:  // "Backspace" (xterm and its kind) or "Delete" (BBS terminals)
        if (strcasecmp(value, "Backspace") == 0)
            c.line_del_key = WK_DEL_BACKSPACE;
        else if (strcasecmp(value, "Delete") == 0)
            c.line_del_key = WK_DEL_DELETE;
        return true;
    default: return false;
    }
}

int find_keyword(const char *keyword)
{
    for (int i = 0; i < WK_CONFIG_KEYWORDS; ++i)
        if (strcasecmp(keyword, WK_CONTROL.config_keywords[i]) == 0)
            return i;
    return -1;
}

// One line of the file, at most CONFIG_LINE_LIMIT characters of it.
void parse_line(std::string line, int weekday)
{
    const size_t cut = line.find_first_of("\r\n;");
    if (cut != std::string::npos)
        line.resize(cut);
    size_t at = 0;
    while (at < line.size() && is_blank(line[at]))
        ++at;
    if (at == line.size())
        return;
    size_t word_end = at;
    while (word_end < line.size() && !is_blank(line[word_end]))
        ++word_end;
    char keyword[KEYWORD_LIMIT + 1];
    set_text(keyword, upper(first(line.substr(at, word_end - at), KEYWORD_LIMIT)));
    size_t value_start = word_end;
    while (value_start < line.size() && is_blank(line[value_start]))
        ++value_start;
    size_t value_end = line.size();
    while (value_end > value_start && is_blank(line[value_end - 1]))
        --value_end;
    std::string value_text = line.substr(value_start, value_end - value_start);
    char value[CONFIG_LINE_LIMIT + 1];
    set_text(value, value_text);
    const int index = find_keyword(keyword);
    if (index >= 0)
        apply_keyword(index, value, weekday);
    else if (!apply_host_keyword(keyword, value) && strcasecmp(keyword, "SYSOPCONSOLE") == 0)
        console_server_configure(value);  // beside the renamable table, which is full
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
    const char *name = WK_CONTROL.config_filename ? WK_CONTROL.config_filename : DEFAULT_FILE_NAME;
    if (plat::read_file(plat::resolve_path_nocase(name), text, TEXT_FILE_LIMIT))
        return true;
    const char *last = strrchr(name, '\\');
    const char *colon = strrchr(name, ':');
    if (colon && (!last || colon > last))
        last = colon;
    return last && last[1] && plat::read_file(plat::resolve_path_nocase(last + 1), text,
                                              TEXT_FILE_LIMIT);
}

int today()
{
    return plat::local_time(plat::calendar_now()).tm_wday;
}

}  // namespace

long config_number(const char *text)
{
    while (*text && !isdigit(static_cast<unsigned char>(*text)))
        ++text;
    unsigned long value = 0;
    for (; isdigit(static_cast<unsigned char>(*text)); ++text)
        value = (value * 10 + static_cast<unsigned long>(*text - '0')) & 0xFFFFFFFFul;
    return static_cast<long>(value);
}

bool config_yes(const char *text)
{
    while (is_blank(*text))
        ++text;
    return *text && strchr("1GTYgty", *text) != nullptr;
}

int config_time(const char *text, long out[3], const char **end)
{
    int count = 0;
    while (count < 3) {
        long value = 0;
        for (; isdigit(static_cast<unsigned char>(*text)); ++text)
            value = (value * 10 + (*text - '0')) % 100000;
        out[count++] = value;
        if (count == 3 || !*text || !strchr(":.,;", *text))
            break;
        ++text;
    }
    for (int i = count; i < 3; ++i)
        out[i] = 0;
    if (end)
        *end = text;
    return count;
}

void config_parse_text(const std::string &text, int weekday)
{
    upper_case_keyword_tables();
    TextReader reader(text);
    std::string line;
    LineEnd end = LineEnd::none;
    while (reader.next(&line, &end))
        parse_line(first(line, CONFIG_LINE_LIMIT), weekday);
    custom_file_close();
}

void config_apply_deferred()
{
    wk_control_t &c = WK_CONTROL;
    if (deferred.paging_seen) {
        c.paging_start = static_cast<int16_t>(deferred.paging_start);
        c.paging_end = static_cast<int16_t>(deferred.paging_end);
    }
    if (deferred.inactivity_seen && deferred.inactivity != 0)
        c.inactivity = static_cast<int16_t>(deferred.inactivity);
    if (deferred.sysop_seen)
        set_text(c.sysop_name, deferred.sysop_name);
    if (deferred.system_seen)
        set_text(c.system_name, deferred.system_name);
    if (deferred.page_duration_seen)
        c.page_duration = static_cast<uint8_t>(deferred.page_duration);
    if (deferred.door_dir_seen)
        plat::change_directory(deferred.door_dir);
}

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
    for (int i = 0; i < WK_CONFIG_KEYWORDS; ++i)
        if (c.config_keywords[i][0] == '\0')
            set_text(c.config_keywords[i], MAIN_KEYWORDS[i]);
    for (int i = 0; i < WK_CUSTOM_KEYWORDS; ++i)
        if (c.custom_keywords[i][0] == '\0')
            set_text(c.custom_keywords[i], CUSTOM_KEYWORDS[i]);
}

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
    deferred.door_dir_seen = false;
    saved_directory.clear();
}

}  // namespace wk

using namespace wk;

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
    config_fill_keyword_tables();
    std::string text;
    if (load_config_file(&text))
        config_parse_text(text, today());
    else
        c.error = WK_ERR_FILE;
    set_configuring(false);
    set_called_from_configuration(true);
    wk_init();
    set_called_from_configuration(false);
    config_apply_deferred();
}
