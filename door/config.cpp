/*
 * config.cpp - reading QUILMOOT.CFG and showing what it set.
 *
 * Keyword forms (the keyword itself is matched at the start of the line,
 * after blanks, without regard to case, as a prefix):
 *   text    KEYWORD <blanks> value up to the line end
 *   number  KEYWORD <anything but letters, digits, '-'> [-]digits
 *   flag    KEYWORD ... TRUE or FALSE, in capitals, anywhere after it
 * A text or number keyword with nothing after it does not accept the line
 * (a text keyword then leaves its field empty).
 */
#include "config.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "door.h"
#include "jambkit.h"

DoorConfig door_config;

namespace {

enum class Kind { number, text, flag };

struct Keyword {
    const char *name;
    Kind kind;
    void (*store)(ConfigSettings *, long number, const char *text, bool flag);
};


const Keyword KEYWORDS[] = {
    {"TIMEOUT", Kind::number,
     [](ConfigSettings *s, long n, const char *, bool) { s->door.cfg_timeout = n; }},
    {"SYSOPNAME", Kind::text,
     [](ConfigSettings *s, long, const char *t, bool) {
         copy_text(s->door.cfg_sysopname, sizeof s->door.cfg_sysopname, t);
     }},
    {"BBSNAME", Kind::text,
     [](ConfigSettings *s, long, const char *t, bool) {
         copy_text(s->door.cfg_bbsname, sizeof s->door.cfg_bbsname, t);
     }},
    {"IDLEHOURS", Kind::number,
     [](ConfigSettings *s, long n, const char *, bool) { s->door.cfg_idlehours = n; }},
    {"NOLOG", Kind::flag,
     [](ConfigSettings *s, long, const char *, bool f) { s->disable_logging = f; }},
    {"ANONALLOWED", Kind::flag,
     [](ConfigSettings *s, long, const char *, bool f) { s->door.cfg_anonallowed = f; }},
    {"PIPENAME", Kind::text,
     [](ConfigSettings *s, long, const char *t, bool) {
         copy_text(s->door.cfg_pipename, sizeof s->door.cfg_pipename, t);
     }},
    {"MAXNODES", Kind::number,
     [](ConfigSettings *s, long n, const char *, bool) { s->max_nodes = n; }},
    {"STARTSTORIES", Kind::flag,
     [](ConfigSettings *s, long, const char *, bool f) { s->door.cfg_startstories = f; }},
    {"REALNAMES", Kind::flag,
     [](ConfigSettings *s, long, const char *, bool f) { s->door.cfg_realnames = f; }},
};

bool is_blank(char ch)
{
    return isspace(static_cast<unsigned char>(ch)) != 0;
}

// The text after the keyword when the line starts with it, else null.
const char *after_keyword(const char *line, const char *keyword)
{
    while (is_blank(*line))
        ++line;
    const size_t n = strlen(keyword);
    return strncasecmp(line, keyword, n) == 0 ? line + n : nullptr;
}

// Past the rest of the keyword's word (TIMEOUTS is still TIMEOUT).
const char *skip_word(const char *p)
{
    while (*p && !is_blank(*p))
        ++p;
    return p;
}

// Decimal conversion with an optional '-', clamped to 32 bits; a text that
// does not start with a digit gives 0.
long to_number(const char *p)
{
    const bool negative = *p == '-';
    if (negative)
        ++p;
    long long value = 0;
    for (; isdigit(static_cast<unsigned char>(*p)); ++p)
        if (value <= INT32_MAX)
            value = value * 10 + (*p - '0');
    if (value > INT32_MAX)
        value = negative ? static_cast<long long>(INT32_MAX) + 1 : INT32_MAX;
    return static_cast<long>(negative ? -value : value);
}

bool accept_number(const char *rest, const Keyword &k, ConfigSettings *s)
{
    const char *p = skip_word(rest);
    while (*p && !isalnum(static_cast<unsigned char>(*p)) && *p != '-')
        ++p;
    if (*p == '\0')
        return false;
    k.store(s, to_number(p), nullptr, false);
    return true;
}

bool accept_text(const char *rest, const Keyword &k, ConfigSettings *s)
{
    const char *p = skip_word(rest);
    while (is_blank(*p))
        ++p;
    // An empty value still empties the field, but leaves the line to the
    // keywords after this one.
    k.store(s, 0, p, false);
    return *p != '\0';
}

bool accept_flag(const char *rest, const Keyword &k, ConfigSettings *s)
{
    const char *p = skip_word(rest);
    while (*p && !isalpha(static_cast<unsigned char>(*p)))
        ++p;
    const bool is_true = strstr(p, "TRUE") != nullptr;
    if (!is_true && strstr(p, "FALSE") == nullptr)
        return false;
    k.store(s, 0, nullptr, is_true);
    return true;
}

}  // namespace

bool file_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The path itself when it exists, else a file in its directory whose name
// differs only in letter case, else empty.
std::string find_any_case(const std::string &path)
{
    if (file_exists(path))
        return path;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string found;
    if (DIR *d = opendir(dir.c_str())) {
        while (const struct dirent *entry = readdir(d)) {
            if (strcasecmp(entry->d_name, name.c_str()) == 0 &&
                file_exists((slash == std::string::npos ? "" : dir) + entry->d_name)) {
                found = (slash == std::string::npos ? "" : dir) + entry->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

namespace {

[[noreturn]] void no_config_file()
{
    console_write(7, "\n\r\aCouldn't find QUILMOOT.CFG!");
    console_write(7, "\n\n\rYour QuilMoot distribution archive should come with a sample configuration");
    console_write(7, "\n\rfile called SAMPLE.CFG.  Please rename this file to QUILMOOT.CFG, or create");
    console_write(7, "\n\ra new QUILMOOT.CFG using your favorite text editor.");
    console_write(7, "\n\n\rPausing 10 seconds for error....\n\r");
    console_fail(10, 255);
}

// The whole file, or false on a read error.
bool read_whole_file(FILE *file, std::string *text)
{
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        text->append(buffer, n);
    return ferror(file) == 0;
}

void apply_settings(const ConfigSettings &s)
{
    door_config = s.door;
    wk_control.disable_logging = s.disable_logging ? 1 : 0;
    wk_control.max_nodes = s.max_nodes;
    if (s.single_node)
        wk_control.single_node = 1;
    if (door_config.cfg_pipename[0] != '\0')
        wk_control.pipe_name = door_config.cfg_pipename;
    if (door_config.cfg_realnames)
        wk_control.line_real_names = 1;
}

const char *true_false(bool value)
{
    return value ? "TRUE" : "FALSE";
}

constexpr int LABEL = 10;   // light green on black
constexpr int VALUE = 11;   // light cyan on black

}  // namespace

bool parse_config_line(const char *line, ConfigSettings *settings)
{
    for (const Keyword &k : KEYWORDS) {
        const char *rest = after_keyword(line, k.name);
        if (rest == nullptr)
            continue;
        const bool accepted = k.kind == Kind::number ? accept_number(rest, k, settings)
                              : k.kind == Kind::text ? accept_text(rest, k, settings)
                                                     : accept_flag(rest, k, settings);
        if (accepted)
            return true;
    }
    return false;
}

void finish_config(ConfigSettings *settings)
{
    if (settings->max_nodes == 0)
        settings->single_node = true;
    if (settings->max_nodes < 0)
        settings->max_nodes = 0;
}

ConfigSettings parse_config_text(const std::string &text)
{
    ConfigSettings settings;
    const std::string body = text.substr(0, text.find('\x1a'));
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the start of a long line counts; its rest is not a line of its own.
        if (line.size() > CONFIG_LINE_MAX)
            line.resize(CONFIG_LINE_MAX);
        parse_config_line(line.c_str(), &settings);
        start = end + 1;
    }
    finish_config(&settings);
    return settings;
}

std::string config_file_path(const std::string &game, const std::string &drop)
{
    std::string path = find_any_case(game + "QUILMOOT.CFG");
    if (path.empty())
        path = find_any_case(drop + "QUILMOOT.CFG");
    return path;
}

void read_config()
{
    const std::string path = config_file_path(game_dir, drop_dir);
    if (path.empty())
        no_config_file();
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        console_printf(7, "\n\aError:  cannot open %s!", path.c_str());
        console_fail(3, 0);
    }
    std::string text;
    const bool complete = read_whole_file(file, &text);
    fclose(file);
    if (!complete) {
        console_printf(7, "\n\aError:  cannot read %s!", path.c_str());
        console_fail(3, 0);
    }
    apply_settings(parse_config_text(text));
}

void show_config()
{
    const DoorConfig &c = door_config;
    console_write(LABEL, "");
    console_clear();
    console_write(LABEL, "\n\rConfiguration information:\n\r");
    console_write(LABEL, "\n\rTimeout:  ");
    console_printf(VALUE, "%d", c.cfg_timeout);
    console_write(LABEL, "\n\rSysop Name:  ");
    console_write(VALUE, c.cfg_sysopname);
    console_write(LABEL, "\n\rBBS Name:  ");
    console_write(VALUE, c.cfg_bbsname);
    console_write(LABEL, "\n\rUsers may start stories:  ");
    console_write(VALUE, true_false(c.cfg_startstories));
    console_write(LABEL, "\n\rLogfile active:  ");
    console_write(VALUE, true_false(!wk_control.disable_logging));
    console_write(LABEL, "\n\rAnonymous entries are:  ");
    console_printf(VALUE, "%sallowed", c.cfg_anonallowed ? "" : "NOT ");
    console_write(LABEL, "\n\rPasswords expire in:  ");
    console_printf(VALUE, "%d hours", c.cfg_idlehours);
    console_write(LABEL, "\n\rActive nodes:  ");
    if (wk_control.max_nodes != 0)
        console_printf(VALUE, "%d", wk_control.max_nodes);
    else if (wk_control.single_node)
        console_write(VALUE, "0 (multinode messaging off)");
    else
        console_write(VALUE, "10");
    console_write(7, "");
}
