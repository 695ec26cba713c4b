/*
 * command_line.h - the door's command line and the game directory.
 *
 * The parsers are pure: they look only at their arguments, so the tests
 * run them without a session.  parse_command_line applies their results to
 * the door's state and the control record, and ends the process on errors.
 */
#ifndef QUILMOOT_COMMAND_LINE_H
#define QUILMOOT_COMMAND_LINE_H

#include <cstdint>
#include <string>

// What the arguments after the program name ask for.
struct CommandLine {
    std::string drop_dir;           // last argument that is not a switch; empty: none
    bool sysop_mode = false;        // -EDIT
    bool open_port = false;         // -PORT
    int thread_priority = 0;        // -NICE -1, -NASTY 1
    int32_t node_number = 0xFFFF;   // -N:<n>; 0xFFFF = not given
    bool local_mode = false;        // -local, -LOCAL, local, LOCAL ...
    // How a Linux BBS hands over the caller:
    bool stdio = false;             // -STDIO: the caller is on standard input/output
    int32_t handle = -1;            // -H:<fd>: the caller's socket; -1 = the drop file's
    bool raw_socket = false;        // -RAW: the socket speaks no telnet
    bool utf8 = false;              // -UTF8: the caller's terminal shows UTF-8
    uint8_t del_key = 0;            // -DEL:BACKSPACE, -DEL:DELETE: WK_DEL_*; 0 = by terminal
    bool help = false;              // -?, /?, -h, --help, -HELP
    bool version = false;           // -V, --version
};

// What -? prints: the switches and every exit code the door can end with.
const char *usage_text();

CommandLine parse_arguments(int argc, const char *const *argv);

// Where the game directory comes from the program path.
enum class GameDirStatus { ok, no_program_name, too_long };

struct GameDir {
    GameDirStatus status = GameDirStatus::ok;
    std::string path;               // ends with "/"
};

// The directory part of the program path before the last "QUILMOOT" (found
// without regard to case), or the current directory when there is none.
GameDir find_game_dir(const std::string &program_path, const std::string &current_dir);

// The longest game directory the door accepts.
constexpr size_t GAME_DIR_MAX = 100;

// Start-up step one: command line, game directory, QUILMOOT.CFG, summary.
void parse_command_line(int argc, char **argv);

#endif
