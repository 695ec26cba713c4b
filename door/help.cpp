/*
 * help.cpp - the help topic and the help window (Ctrl-Z), and the list
 * window on one of the door's text files that help, the reader and the
 * documentation share.
 */
#include "help.h"

#include <string>

#include "door.h"
#include "jambkit/editor.h"
#include "status_window.h"

int help_topic = HELP_NONE;

namespace {

// Indexed by HelpTopic.
const char *const HELP_FILES[] = {"NOHELP.HLP", "EDITHELP.HLP", "READER.HLP", "MAINMENU.HLP",
                                  "CHOOSER.HLP", "SYSOP.HLP", "CHOOSEPW.HLP", "GUESSPW.HLP",
                                  "STORYNAM.HLP", "ANONYMUS.HLP"};
constexpr int HELP_FILE_COUNT = sizeof HELP_FILES / sizeof HELP_FILES[0];

}  // namespace

const char *help_file(int topic)
{
    return topic >= 0 && topic < HELP_FILE_COUNT ? HELP_FILES[topic] : HELP_FILES[HELP_NONE];
}

// The list window shows an empty page for a file it cannot open, so the
// door looks for the file first: a missing file means no window.
int open_file_window(const char *path, const char *title, int row, int column, int text_rows,
                     int indent, int first_line, int fore, int back)
{
    const std::string found = find_any_case(path);
    if (found.empty())
        return 0;
    // The editor and a long chooser cover the RIP status panel themselves.
    if (help_topic != HELP_EDITOR && help_topic != HELP_CHOOSER)
        status_hide_below(row + text_rows + 4);
    return wk_create_listwndw(found.c_str(), title, static_cast<char>(row),
                              static_cast<char>(column), static_cast<char>(text_rows), indent,
                              first_line, static_cast<char>(fore), static_cast<char>(back));
}

void show_help()
{
    const bool panel_was_hidden = status_panel_hidden();
    const int window = open_file_window(game_path(help_file(help_topic)), "Quilmoot Help System",
                                        5, 5, 8, 5, 1, 15, 2);
    if (window != 0)
        wk_listwndw_delete(window);
    else
        status_message("Sorry, error in help system.");
    if (!panel_was_hidden)
        status_show_again();
}
