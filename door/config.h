/*
 * config.h - QUILMOOT.CFG: the door's own settings.
 *
 * The file is plain text, one setting a line; a line is tested against the
 * keywords in a fixed order and the first keyword that accepts it wins.
 * Lines that no keyword accepts are ignored, so comments need no marker.
 * The line parser is pure, so the tests drive it without a session.
 */
#ifndef QUILMOOT_CONFIG_H
#define QUILMOOT_CONFIG_H

#include <cstdint>
#include <string>

struct DoorConfig {
    int32_t cfg_timeout = 300;          // TIMEOUT: seconds without a key
    char cfg_sysopname[128] = "No One"; // SYSOPNAME
    char cfg_bbsname[128] = "Unnamed BBS"; // BBSNAME: shown only in the summary
    int32_t cfg_idlehours = 72;         // IDLEHOURS: story passwords lapse after this
    bool cfg_anonallowed = true;        // ANONALLOWED
    bool cfg_startstories = true;       // STARTSTORIES
    char cfg_pipename[128] = "";        // PIPENAME: base name of the message pipes
    bool cfg_realnames = false;         // REALNAMES: DOOR32.SYS callers by real name, not alias
};

extern DoorConfig door_config;

// Everything one QUILMOOT.CFG sets: the door's settings and the values that
// go into the control record.
struct ConfigSettings {
    DoorConfig door;
    bool disable_logging = false;       // NOLOG
    int32_t max_nodes = -1;             // MAXNODES; -1 until given
    bool single_node = false;           // MAXNODES 0: no multinode messaging
};

// At most this many characters of a line are used.
constexpr size_t CONFIG_LINE_MAX = 126;

// Applies one line (without its line end); true when a keyword accepted it.
bool parse_config_line(const char *line, ConfigSettings *settings);
// The last step after every line: MAXNODES below 0 means "not given" (0),
// and an explicit 0 switches multinode messaging off.
void finish_config(ConfigSettings *settings);
// A whole file's text: lines end with LF or CR LF, Ctrl-Z ends the text.
ConfigSettings parse_config_text(const std::string &text);

// The file to read: game_dir + QUILMOOT.CFG when it exists, else drop_dir
// directly followed by QUILMOOT.CFG; letter case of the name is not
// significant.  Empty when neither exists.
std::string config_file_path(const std::string &game_dir, const std::string &drop_dir);

// Reads QUILMOOT.CFG into door_config and the control record; ends the
// process when it is missing or unreadable.
void read_config();
// The configuration summary on the local console.
void show_config();

#endif
