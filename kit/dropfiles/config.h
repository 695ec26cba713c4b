/*
 * config.h - the kit's configuration file reader behind option_config.
 *
 * The reader works on the text of the file, so tests and the fuzz target
 * can run it without a file or a session.  Settings that initialisation
 * would overwrite (paging hours, inactivity, names, page duration, the
 * door directory) are held back and applied after it.
 */
#ifndef JAMBKIT_DROPFILES_CONFIG_H
#define JAMBKIT_DROPFILES_CONFIG_H

#include <cstddef>
#include <string>

namespace wk {

// One configuration keyword: its name, what its value is and where it goes.
struct ConfigKeyword {
    enum class Kind {
        flag,          // the field becomes 1; the value is not read
        number,        // decimal digits into a field of 1, 2 or 4 bytes
        hexadecimal,   // hexadecimal digits, likewise
        text,          // the value, cut to the field
        path,          // the value when it fits the field whole, else nothing
        colour,        // a colour word (wk_colour_config) into a byte
        paging_hours,  // two times, taken on the row's weekday only
        ignored,       // accepted and dropped
        action,        // the row's function takes the value
    };
    const char *name;
    Kind kind;
    size_t member;  // offset of the field in wk_control_t
    size_t limit;   // the field's size; the weekday (0 Sunday) of paging hours
    void (*action)(const char *value) = nullptr;  // action rows only
};

// Adds keywords beside the renamable table, for a subsystem above this one
// (the sysop's console).  The rows must stay valid; a list added again is
// ignored.
void config_add_keywords(const ConfigKeyword *rows, size_t count);

// Parses configuration text as if it were the file, for the given weekday
// (0 Sunday .. 6 Saturday); the custom drop file is closed at the end.
void config_parse_text(const std::string &text, int weekday);
// Applies the held-back settings, in their fixed order.
void config_apply_deferred();
// Forgets everything the reader remembered.
void config_reset();

// --- value forms, shared with the custom drop-file lines ---
// The first run of decimal digits anywhere in the text; 0 when none.
long config_number(const char *text);
// Yes when the first non-blank character is one of 1 G T Y g t y.
bool config_yes(const char *text);
// Up to three numbers joined by ':', '.', ',' or ';'; returns how many
// were given and where parsing stopped.
int config_time(const char *text, long out[3], const char **end);

// The custom drop file: opened by CustomFileName, read by CustomFileLine.
// The built-in name of entry `position` of the renamable line keywords.
const char *custom_keyword_name(int position);
bool custom_file_open(const char *name);
bool custom_file_is_open();
void custom_file_line(const char *line_keyword);
void custom_file_close();

}  // namespace wk

#endif
