/*
 * help.h - the help topic (what the caller is doing, which picks the file
 * that Ctrl-Z shows) and the help window.
 */
#ifndef QUILMOOT_HELP_H
#define QUILMOOT_HELP_H

enum HelpTopic {
    HELP_NONE = 0,         // before the main menu
    HELP_EDITOR = 1,       // writing an entry
    HELP_READER = 2,       // reading a story or the documentation
    HELP_MAIN_MENU = 3,
    HELP_CHOOSER = 4,
    HELP_SYSOP_MENU = 5,
    HELP_CHOOSE_PASSWORD = 6,
    HELP_GUESS_PASSWORD = 7,
    HELP_STORY_NAME = 8,   // naming a new story or renaming one
    HELP_ANONYMOUS = 9     // asked whether an entry is anonymous
};

// The current topic; HELP_NONE at start.
extern int help_topic;

// Sets a topic for its lifetime and puts the previous one back after.
class HelpTopicScope {
public:
    explicit HelpTopicScope(int topic) : previous_(help_topic) { help_topic = topic; }
    ~HelpTopicScope() { help_topic = previous_; }
    HelpTopicScope(const HelpTopicScope &) = delete;
    HelpTopicScope &operator=(const HelpTopicScope &) = delete;

private:
    int previous_;
};

// Help file of a topic (NOHELP.HLP for an unknown one).
const char *help_file(int topic);
// The help window of the current topic, or "Sorry, error in help system.".
void show_help();

// A list window on a file of the game directory, found in any letter case;
// 0 (no window) when the file is not there.
int open_file_window(const char *path, const char *title, int row, int column, int text_rows,
                     int indent, int first_line, int fore, int back);

#endif
