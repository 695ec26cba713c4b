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
#include "jambkit.h"
#include "jambkit/version.h"

namespace {

// Must stay in capitals: find_game_dir looks for it in an upper-cased copy of the program path.
const char PROGRAM_NAME[] = "QUILMOOT";

// Compared as whole arguments without regard to case, so "/nice" is a switch while "/nice/drop" is
// a directory. A slash form added to examine_switch needs an entry here too, or is_switch will
// pass it on as the drop-file directory.
const char *const SLASH_SWITCHES[] = {"/EDIT", "/PORT", "/NICE", "/NASTY", "/LRIP", "/?"};

// Every switch here has an item in the OPTIONS of man/quilmoot.6, and every
// exit code one in its EXIT STATUS: a test compares them.
const char USAGE[] =
    "QuilMoot " JAMBKIT_VERSION " -- a story-writing door for many players\n"
    "\n"
    "Usage: quilmoot [switches] [drop-file directory]\n"
    "\n"
    "  -local      a session at this console without a board; asks your name\n"
    "  -EDIT       adds \"Sysop Options\" to the main menu: delete, rename and\n"
    "              export stories\n"
    "  -N:<n>      the node number\n"
    "  -PORT       the door opens the serial port itself\n"
    "  -NICE       lower priority\n"
    "  -NASTY      higher priority\n"
    "  -LRIP       accepted; there is no local RIP display\n"
    "  -STDIO      the caller is on standard input/output (a pseudo-terminal,\n"
    "              pipes or a socket); nothing is drawn for the sysop there\n"
    "  -H:<fd>     the caller's socket is descriptor <fd>, whatever the drop\n"
    "              file says\n"
    "  -RAW        the socket carries plain bytes, no telnet (SSH front ends)\n"
    "  -UTF8       the caller's terminal shows UTF-8, not code page 437\n"
    "  -DEL:BACKSPACE or -DEL:DELETE\n"
    "              what the caller's DEL key does: erase backwards (xterm,\n"
    "              PuTTY) or delete under the cursor (BBS terminals); by\n"
    "              default the caller's terminal type decides\n"
    "  -? or -HELP this text\n"
    "  -V          the version of the door and of its kit\n"
    "\n"
    "The drop-file directory holds DOOR32.SYS, DORINFO*.DEF, DOOR.SYS, CHAIN.TXT,\n"
    "SFDOORS.DAT or CALLINFO.BBS (or name the file itself); without one the\n"
    "current directory is searched.  The console must be at least 80 x 25.\n"
    "\n"
    "Exit codes:\n"
    "   10  the caller left the door, declined to join, has no ANSI terminal,\n"
    "       or could not be added to a full game\n"
    "    5  the sysop sent the caller back to the board, or a local session\n"
    "       was given no name\n"
    "    3  the caller's time ran out, or the caller sat idle too long\n"
    "    2  the sysop hung up on the caller or locked the caller out\n"
    "    1  the line dropped: the caller hung up, or the board ended the door\n"
    "       (SIGHUP, SIGTERM)\n"
    "    0  a critical error: a data file, the drop file or a player record\n"
    "       could not be used, QUILMOOT.CFG could not be read, no drop file\n"
    "       was found, or it names no caller\n"
    "  255  the door could not start: its program was renamed, the game\n"
    "       directory's path is too long, or QUILMOOT.CFG is missing\n";

// Letter case counts here: "-h" asks for help but "-H" does not, which keeps it apart from the
// "-H:<fd>" switch. The word "-HELP" is matched in examine_host_switch instead.
bool asks_help(const char *arg)
{
    return strcmp(arg, "-?") == 0 || strcmp(arg, "/?") == 0 || strcmp(arg, "-h") == 0 ||
           strcmp(arg, "--help") == 0;
}

bool asks_version(const char *arg)
{
    return strcmp(arg, "-V") == 0 || strcmp(arg, "--version") == 0;
}

// Decides whether parse_arguments hands an argument to examine_switch or keeps it as the drop-file
// directory.
bool is_switch(const char *arg)
{
    // Even an unknown dash argument counts as a switch, so a mistyped one is ignored and never
    // replaces the directory.
    if (arg[0] == '-')
        return true;
    for (const char *form : SLASH_SWITCHES)
        if (strcasecmp(arg, form) == 0)
            return true;
    // These forms are matched by exact case, and "/N:" by its first three characters because a
    // number follows it.
    return strcmp(arg, "/local") == 0 || strcmp(arg, "/LOCAL") == 0 ||
           strncmp(arg, "/N:", 3) == 0 || strncmp(arg, "/n:", 3) == 0;
}

// "-H:<fd>" (either letter case): the descriptor of the caller's socket.
bool names_handle(const char *arg)
{
    // Tested from left to right, so a short argument such as "-" fails at its terminating zero
    // before anything beyond it is read.
    return arg[0] == '-' && (arg[1] == 'H' || arg[1] == 'h') && arg[2] == ':';
}

// The first test also rejects an empty argument, which makes arg + 1 valid to read.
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
    // Everything before the first digit is skipped, a minus sign included: "-N:12" gives 12 and
    // "-N:-5" gives 5.
    while (*arg && !isdigit(static_cast<unsigned char>(*arg)))
        ++arg;
    int64_t value = 0;
    for (; isdigit(static_cast<unsigned char>(*arg)); ++arg) {
        value = value * 10 + (*arg - '0');
        // Checking after each digit keeps the 64-bit value far from overflow. For "3000000000" the
        // value passes the limit at the tenth digit and 2147483647 is returned.
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// The dashed and slashed forms are found anywhere in the argument, the bare word only when it is
// the whole argument. Mixed case such as "-Local" does not match.
bool asks_local(const char *arg)
{
    return strstr(arg, "-local") || strstr(arg, "-LOCAL") || strstr(arg, "/local") ||
           strstr(arg, "/LOCAL") || strcmp(arg, "local") == 0 || strcmp(arg, "LOCAL") == 0;
}

// The switches for Linux BBS hosts; they begin with "-" only, since on
// Linux "/" begins a path.
void examine_host_switch(const char *arg, CommandLine &line)
{
    // Slash forms that examine_switch did not recognise, such as "/?" and "/local", also arrive
    // here and leave unchanged; parse_arguments tests for those itself.
    if (arg[0] != '-')
        return;
    if (strcasecmp(arg, "-STDIO") == 0)
        line.stdio = true;
    else if (strcasecmp(arg, "-RAW") == 0)
        line.raw_socket = true;
    else if (strcasecmp(arg, "-UTF8") == 0)
        line.utf8 = true;
    else if (strcasecmp(arg, "-DEL:BACKSPACE") == 0)
        line.del_key = WK_DEL_BACKSPACE;
    else if (strcasecmp(arg, "-DEL:DELETE") == 0)
        line.del_key = WK_DEL_DELETE;
    else if (strcasecmp(arg, "-HELP") == 0)
        line.help = true;
    else if (names_handle(arg) && isdigit(static_cast<unsigned char>(arg[3])))
        line.handle = node_from(arg + 3);
}

// Each switch overwrites its own field, so the last one given wins: "-NICE -NASTY" leaves the
// priority at 1. What matches nothing here or in examine_host_switch is dropped without a message.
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
    else
        examine_host_switch(arg, line);
}

std::string with_slash(std::string dir)
{
    // An empty text becomes "/", since back() may not be called on an empty string.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string current_dir()
{
    char buffer[4096];
    // getcwd fails when the path does not fit the buffer or the directory has been removed; "./"
    // still names the working directory for relative opens.
    if (getcwd(buffer, sizeof buffer) == nullptr)
        return "./";
    return with_slash(buffer);
}


// Does not return, and parse_command_line relies on that: it goes on to use the directory without
// checking the status again.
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

// The caller's line as the switches name it; the kit's own configuration
// file may add to it, never take away.
void apply_line_switches(const CommandLine &line)
{
    wk_control_t &c = wk_control;
    c.line_stdio = line.stdio ? 1 : 0;
    c.line_raw = line.raw_socket ? 1 : 0;
    c.line_utf8 = line.utf8 ? 1 : 0;
    c.line_del_key = line.del_key;
    // Descriptor 0 is a valid handle, so a separate flag tells "-H:0" from no switch at all, which
    // is -1 in CommandLine.
    c.line_handle_given = line.handle >= 0 ? 1 : 0;
    c.line_handle = line.handle >= 0 ? line.handle : 0;
}

}  // namespace

CommandLine parse_arguments(int argc, const char *const *argv)
{
    CommandLine line;
    // Starts at 1 because argv[0] is the program's own path, which find_game_dir examines.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (is_switch(arg))
            examine_switch(arg, line);
        else
            line.drop_dir = arg;
        // These three tests run on every argument, whether or not is_switch accepted it, because
        // the bare word "local" does not count as a switch.
        if (asks_local(arg))
            line.local_mode = true;
        if (asks_help(arg))
            line.help = true;
        if (asks_version(arg))
            line.version = true;
    }
    return line;
}

const char *usage_text()
{
    return USAGE;
}

GameDir find_game_dir(const std::string &program_path, const std::string &current)
{
    GameDir result;
    std::string upper = program_path;
    // Changes one byte for one byte, so a position found in the copy is also valid in
    // program_path.
    for (char &ch : upper)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    // The last match is taken, so a directory of the same name does no harm:
    // "/bbs/quilmoot/quilmoot" matches at 14 and gives "/bbs/quilmoot/". A bare "quilmoot" matches
    // at 0 and gives the current directory.
    const size_t at = upper.rfind(PROGRAM_NAME);
    if (at == std::string::npos) {
        result.status = GameDirStatus::no_program_name;
        return result;
    }
    // Linux names are case-sensitive: the directory keeps the letters as given.
    result.path = at > 0 ? with_slash(program_path.substr(0, at)) : with_slash(current);
    // The closing slash counts towards the limit. The path stays filled in when it is too long,
    // because path_too_long prints it.
    if (result.path.size() > GAME_DIR_MAX)
        result.status = GameDirStatus::too_long;
    return result;
}

void parse_command_line(int argc, char **argv)
{
    door_start_time = wk_calendar_now();
    const CommandLine line = parse_arguments(argc, argv);
    // -? and -V answer on standard output and end before anything is read.
    if (line.help || line.version) {
        // Help wins when both were asked for.
        if (line.help)
            fputs(usage_text(), stdout);
        else
            printf("QuilMoot %s (Jambkit %s)\n", JAMBKIT_VERSION, JAMBKIT_VERSION);
        exit(0);
    }
    // On standard input/output the terminal is the caller's, not the sysop's.
    console_set_silent(line.stdio && !line.local_mode);
    apply_line_switches(line);
    sysop_mode = line.sysop_mode;
    local_mode = line.local_mode;
    wk_control.open_port = line.open_port ? 1 : 0;
    wk_control.thread_priority = line.thread_priority;
    _NODE_NUMBER = line.node_number;
    // With no directory given, bbs_dir keeps what it held, whereas drop_dir below falls back to
    // the current directory.
    if (!line.drop_dir.empty())
        copy_text(wk_control.bbs_dir, sizeof wk_control.bbs_dir, line.drop_dir.c_str());
    if (line.thread_priority != 0)
        console_printf(7, "\nProgram is running in %s mode per command-line argument...",
                       line.thread_priority < 0 ? "nice" : "nasty");

    const std::string cwd = current_dir();
    copy_text(drop_dir, sizeof drop_dir, line.drop_dir.empty() ? cwd.c_str() : line.drop_dir.c_str());

    // A missing argv[0] becomes an empty path, which holds no program name and so ends in
    // cannot_parse.
    const GameDir dir = find_game_dir(argc > 0 && argv[0] ? argv[0] : "", cwd);
    if (dir.status == GameDirStatus::no_program_name)
        cannot_parse();
    if (dir.status == GameDirStatus::too_long)
        path_too_long(dir.path);
    copy_text(game_dir, sizeof game_dir, dir.path.c_str());

    // Has to come after game_dir and drop_dir are set, as it searches the two in that order for
    // the configuration file. It also fills the settings that show_config then prints.
    read_config();
    show_config();
}
