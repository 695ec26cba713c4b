/*
 * command_line.cpp - the door's switches, the drop-file directory and the
 * game directory taken from the program's own path.
 *
 * On Linux "/" begins every absolute path, so an argument is a switch only
 * when it begins with "-", is exactly one of the slash forms, or begins
 * with "/N:" or "/n:"; every other argument names the drop-file directory.
 */
#include "command_line.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config.h"
#include "console.h"
#include "door.h"
#include "platform/clock.h"
#include "jambkit.h"
#include "jambkit/version.h"

// Keep this list and the OPTIONS of man/quilmoot.6 the same: a test
// compares them.
const char USAGE_TEXT[] =
    "Usage: quilmoot [switches] [drop-file directory]\n"
    "\n"
    "The BBS names the directory that holds the caller's drop file; without\n"
    "one the door looks in the current directory.  Switches:\n"
    "\n"
    "  -local      a session at this console, without a BBS or a drop file\n"
    "  -EDIT       the sysop's session: the main menu offers Sysop Options\n"
    "  -N:<node>   the node number, when the drop file does not give it\n"
    "  -PORT       the kit opens the serial line itself\n"
    "  -NICE       run at a lower priority than other programs\n"
    "  -NASTY      try to run at a higher priority\n"
    "  -LRIP       accepted; there is no local RIP display\n"
    "  -?          show this help and end\n"
    "  -V          show the version and end\n"
    "\n"
    "The door's files (QUILMOOT.CFG, the stories, the players) live in the\n"
    "directory the program is started from by its path.  See quilmoot(6).\n";

namespace {

const char PROGRAM_NAME[] = "QUILMOOT";

const char *const SLASH_SWITCHES[] = {"/EDIT", "/PORT", "/NICE", "/NASTY", "/LRIP"};

bool is_switch(const char *arg)
{
    if (arg[0] == '-')
        return true;
    for (const char *form : SLASH_SWITCHES)
        if (strcasecmp(arg, form) == 0)
            return true;
    return strcmp(arg, "/local") == 0 || strcmp(arg, "/LOCAL") == 0 ||
           strncmp(arg, "/N:", 3) == 0 || strncmp(arg, "/n:", 3) == 0;
}

bool is_named_switch(const char *arg, const char *word)
{
    return (arg[0] == '-' || arg[0] == '/') && strcasecmp(arg + 1, word) == 0;
}

bool names_node(const char *arg)
{
    return strstr(arg, "/N:") || strstr(arg, "-N:") || strstr(arg, "/n:") || strstr(arg, "-n:");
}

// The digits from the first decimal digit on; 0 when there is none.
int32_t node_from(const char *arg)
{
    while (*arg && !isdigit(static_cast<unsigned char>(*arg)))
        ++arg;
    int64_t value = 0;
    for (; isdigit(static_cast<unsigned char>(*arg)); ++arg) {
        value = value * 10 + (*arg - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

bool asks_local(const char *arg)
{
    return strstr(arg, "-local") || strstr(arg, "-LOCAL") || strstr(arg, "/local") ||
           strstr(arg, "/LOCAL") || strcmp(arg, "local") == 0 || strcmp(arg, "LOCAL") == 0;
}

void examine_switch(const char *arg, CommandLine &line)
{
    if (is_named_switch(arg, "EDIT"))
        line.sysop_mode = true;
    else if (is_named_switch(arg, "PORT"))
        line.open_port = true;
    else if (is_named_switch(arg, "NICE"))
        line.thread_priority = -1;
    else if (is_named_switch(arg, "NASTY"))
        line.thread_priority = 1;
    else if (is_named_switch(arg, "LRIP"))
        ;  // accepted; the door has no local RIP display
    else if (names_node(arg))
        line.node_number = node_from(arg);
    else if (strcmp(arg, "-?") == 0 || strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0)
        line.show_help = true;
    else if (strcmp(arg, "-V") == 0 || strcmp(arg, "--version") == 0)
        line.show_version = true;
}

// -? and -V answer on standard output and end before anything is read.
void answer_and_end(const CommandLine &line)
{
    if (line.show_help)
        fputs(USAGE_TEXT, stdout);
    else
        printf("QuilMoot %s (Jambkit %s)\n", JAMBKIT_VERSION, JAMBKIT_VERSION);
    exit(0);
}

std::string with_slash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string current_dir()
{
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr)
        return "./";
    return with_slash(buffer);
}


[[noreturn]] void cannot_parse()
{
    console_write(7, "\n\r\aError!  Can't parse command-line!  Have you renamedthe game?");
    console_fail(3, 255);
}

[[noreturn]] void path_too_long(const std::string &dir)
{
    console_write(7, "\n\rWarning:  you specified the following path for game data:");
    console_printf(7, "\n\n\r%s\n\n\rThis path is longer than this program can handle.", dir.c_str());
    console_write(7, "\n\n\rPlease modify your batch file (using change directory or other commands so"
                     "\n\rthat the path you use to call QUILMOOT.EXE is shorter.  Contact the author if"
                     "\n\ryou find these instructions confusing.");
    console_fail(3, 255);
}

}  // namespace

CommandLine parse_arguments(int argc, const char *const *argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (is_switch(arg))
            examine_switch(arg, line);
        else
            line.drop_dir = arg;
        if (asks_local(arg))
            line.local_mode = true;
    }
    return line;
}

GameDir find_game_dir(const std::string &program_path, const std::string &current)
{
    GameDir result;
    std::string upper = program_path;
    for (char &ch : upper)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    const size_t at = upper.rfind(PROGRAM_NAME);
    if (at == std::string::npos) {
        result.status = GameDirStatus::no_program_name;
        return result;
    }
    // Linux names are case-sensitive: the directory keeps the letters as given.
    result.path = at > 0 ? with_slash(program_path.substr(0, at)) : with_slash(current);
    if (result.path.size() > GAME_DIR_MAX)
        result.status = GameDirStatus::too_long;
    return result;
}

void parse_command_line(int argc, char **argv)
{
    door_start_time = plat::calendar_now();
    const CommandLine line = parse_arguments(argc, argv);
    if (line.show_help || line.show_version)
        answer_and_end(line);
    sysop_mode = line.sysop_mode;
    local_mode = line.local_mode;
    wk_control.open_port = line.open_port ? 1 : 0;
    wk_control.thread_priority = line.thread_priority;
    _NODE_NUMBER = line.node_number;
    if (!line.drop_dir.empty())
        copy_text(wk_control.bbs_dir, sizeof wk_control.bbs_dir, line.drop_dir.c_str());
    if (line.thread_priority != 0)
        console_printf(7, "\nProgram is running in %s mode per command-line argument...",
                       line.thread_priority < 0 ? "nice" : "nasty");

    const std::string cwd = current_dir();
    copy_text(drop_dir, sizeof drop_dir, line.drop_dir.empty() ? cwd.c_str() : line.drop_dir.c_str());

    const GameDir dir = find_game_dir(argc > 0 && argv[0] ? argv[0] : "", cwd);
    if (dir.status == GameDirStatus::no_program_name)
        cannot_parse();
    if (dir.status == GameDirStatus::too_long)
        path_too_long(dir.path);
    copy_text(game_dir, sizeof game_dir, dir.path.c_str());

    read_config();
    show_config();
}
