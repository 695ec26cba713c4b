/*
 * userinfo.cpp - the USERINFO.DAT cross-check at start-up and its
 * write-back at exit.  The file is used only when it belongs to this call:
 * a DOOR.SYS drop file was read, the file was written in the last two
 * minutes, and its name and time left agree with the drop file's.
 */
#include "userinfo.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "door.h"
#include "hooks.h"
#include "jambkit.h"

// Reads the caller's data file into user_info at start-up and writes it back at exit.
// check_userinfo must run first: it finds the file, has it parsed and compared with the drop file,
// and sets user_info.loaded only when all of that succeeds. write_userinfo does nothing without
// that flag and reuses the path stored beside it. Parsing and formatting both walk the FIELDS
// table, so its order is the line order in both directions.
UserInfo user_info;

namespace {

// A file written more than this long before the door started is from an
// earlier call.
constexpr time_t FRESH_SECONDS = 120;
// A longer line is cut to this length before it is stored, whatever the size of its field.
constexpr size_t LINE_MAX = 118;
// One less than the entries of FIELDS, since the last line may be absent.
constexpr int LINES_NEEDED = 18;

enum class Kind { text, number, flag };

// Ties a line of the file to its place in UserInfo, so that one loop can handle every line. The
// size is 0 for numbers and flags, whose width follows from the kind.
struct Field {
    Kind kind;
    size_t offset;  // in UserInfo
    size_t size;    // text fields
};

#define TEXT(f) {Kind::text, offsetof(UserInfo, f), sizeof(UserInfo::f)}
#define NUMBER(f) {Kind::number, offsetof(UserInfo, f), 0}
#define FLAG(f) {Kind::flag, offsetof(UserInfo, f), 0}
// The 19 lines in file order.
const Field FIELDS[] = {TEXT(name),     TEXT(text2),    TEXT(text3),    TEXT(text4),
                        TEXT(text5),    TEXT(text6),    TEXT(text7),    NUMBER(minutes_left),
                        FLAG(flag9),    NUMBER(number10), NUMBER(number11), TEXT(text12),
                        NUMBER(number13), NUMBER(number14), TEXT(text15), FLAG(flag16),
                        NUMBER(number17), NUMBER(number18), TEXT(text19)};
#undef TEXT
#undef NUMBER
#undef FLAG

char *field_text(UserInfo *info, const Field &f) { return reinterpret_cast<char *>(info) + f.offset; }
const char *field_text(const UserInfo &info, const Field &f)
{
    return reinterpret_cast<const char *>(&info) + f.offset;
}

// A number line without leading digits is stored as 0, and "45 min" as 45. A flag is true only for
// a capital Y as the first character; an empty line or a small y gives false.
void store(UserInfo *info, const Field &f, const std::string &line)
{
    char *at = field_text(info, f);
    switch (f.kind) {
    case Kind::text: copy_text(at, f.size, line.c_str()); break;
    case Kind::number: {
        const int32_t value = static_cast<int32_t>(strtol(line.c_str(), nullptr, 10));
        memcpy(at, &value, sizeof value);
        break;
    }
    case Kind::flag: *reinterpret_cast<bool *>(at) = !line.empty() && line[0] == 'Y'; break;
    }
}

// Appends to what text already holds. Binary mode leaves the CR bytes in, which parse_userinfo
// needs to tell the two kinds of line end apart.
bool read_text_file(const char *path, std::string *text)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        text->append(buffer, n);
    fclose(file);
    return true;
}

// Written at most 120 seconds ago (a file dated later is taken as fresh:
// the BBS's clock may run a little ahead).
bool fresh_enough(const char *path)
{
    struct stat st;
    // A file 120 seconds old still passes and one of 121 does not; a later date gives a negative
    // difference, which passes too.
    return stat(path, &st) == 0 && wk_calendar_now() - st.st_mtime <= FRESH_SECONDS;
}

void userinfo_path(char *path, size_t size)
{
    if (EXITPATH[0] == '\0') {
        copy_text(path, size, "USERINFO.DAT");
        return;
    }
    const size_t length = strlen(EXITPATH);
    // Both "/bbs" and "/bbs/" give "/bbs/USERINFO.DAT". The empty path has been dealt with above,
    // so length - 1 is a valid index.
    snprintf(path, size, "%s%sUSERINFO.DAT", EXITPATH, EXITPATH[length - 1] == '/' ? "" : "/");
}

// The sysop's screen only: the caller never sees these notices.
void local_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
void local_message(const char *format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    phys_cputs(text);
}

// The names may differ in letter case, but the minutes must be exactly equal.
bool names_and_time_agree(const UserInfo &info)
{
    if (strcasecmp(info.name, wk_control.user_name) != 0) {
        local_message("\n\rNames in dropfile and USERINFO.DAT don't match!");
        local_message("\n\rLength of full_name is %d.", static_cast<int>(strlen(info.name)));
        local_message("\n\n\rNames are:\n\r%s...\n\rand %s.", info.name, wk_control.user_name);
        wk_sleep(2);
        return false;
    }
    if (info.minutes_left != wk_control.user_timelimit) {
        local_message("\n\rTime left in dropfile and USERINFO.DAT don't match!");
        return false;
    }
    return true;
}

bool drop_file_is_door_sys()
{
    return strcasestr(IPATH, "DOOR.SYS") != nullptr;
}

}  // namespace

bool parse_userinfo(const std::string &text, UserInfo *info)
{
    // The text ends at the first 0x1A byte; without one, find gives npos and the whole text is
    // taken.
    std::string body = text.substr(0, text.find('\x1a'));
    std::istringstream in(body);
    std::string line;
    info->line_count = 0;
    // A single CR LF anywhere makes the write-back use CR LF for every line.
    info->crlf = body.find("\r\n") != std::string::npos;
    info->text19[0] = '\0';
    for (const Field &f : FIELDS) {
        if (!std::getline(in, line))
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > LINE_MAX)
            line.resize(LINE_MAX);
        store(info, f, line);
        // Empty lines count as well, so 18 lines are enough even if some are blank, while 17 are
        // refused.
        ++info->line_count;
    }
    return info->line_count >= LINES_NEEDED;
}

std::string format_userinfo(const UserInfo &info, int minutes_left)
{
    std::string out;
    const char *end = info.crlf ? "\r\n" : "\n";
    char line[160];
    for (const Field &f : FIELDS) {
        const char *at = field_text(info, f);
        int32_t value;
        memcpy(&value, at, sizeof value);
        // The given minutes replace the stored ones in the output only; info itself is not
        // changed. The other kinds of field ignore value.
        if (f.offset == offsetof(UserInfo, minutes_left))
            value = minutes_left;
        switch (f.kind) {
        case Kind::text: snprintf(line, sizeof line, "%s%s", at, end); break;
        case Kind::number: snprintf(line, sizeof line, "%d%s", value, end); break;
        case Kind::flag:
            snprintf(line, sizeof line, "%s%s", *reinterpret_cast<const bool *>(at) ? "Y" : "N", end);
            break;
        }
        out += line;
    }
    return out;
}

void check_userinfo()
{
    // Cleared before the early returns, so that each of them leaves the write-back switched off.
    user_info.loaded = false;
    if ((wk_control.disable & WK_DISABLE_DROPFILE) || wk_control.exitinfo_read ||
        !drop_file_is_door_sys())
        return;
    userinfo_path(user_info.path, sizeof user_info.path);
    const std::string found = find_any_case(user_info.path);
    if (found.empty() || !fresh_enough(found.c_str()))
        return;
    // Keeps the name as it is really spelt on disk, so that write_userinfo replaces this file and
    // does not make a second one in other letter case.
    copy_text(user_info.path, sizeof user_info.path, found.c_str());
    std::string text;
    // The order matters: the name and minutes can be compared only after parsing has filled them.
    // A failure of any of the three ends in the error notice below.
    if (read_text_file(user_info.path, &text) && parse_userinfo(text, &user_info) &&
        names_and_time_agree(user_info)) {
        user_info.loaded = true;
        return;
    }
    local_message("\n\rError reading USERINFO.DAT!");
    wk_sleep(2);
}

void write_userinfo()
{
    if (!user_info.loaded)
        return;
    // Whole minutes since the door started are added to the caller's limit: with a limit of 30
    // after 650 seconds, 650 / 60 gives 10 and 40 is written.
    const int minutes = wk_control.user_timelimit +
                        static_cast<int>((wk_calendar_now() - door_start_time) / 60);
    // Binary mode keeps the line ends just as format_userinfo made them.
    FILE *file = fopen(user_info.path, "wb");
    if (!file)
        return;
    const std::string text = format_userinfo(user_info, minutes);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}
