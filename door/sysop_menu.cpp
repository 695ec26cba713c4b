/*
 * sysop_menu.cpp - the sysop's menu (-EDIT): delete, rename and export a
 * story.  Each action holds the story's lock while it works, so that no
 * node reads or writes the story meanwhile.
 */
#include "sysop_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "door.h"
#include "door_menu.h"
#include "help.h"
#include "jambkit.h"
#include "locks.h"
#include "menu.h"
#include "status_window.h"
#include "stories.h"
#include "writing.h"

namespace {

constexpr char BUSY[] = "Story is in use by another node.  Try again later!";
constexpr int EXPORT_NAME_LENGTH = 40;
constexpr int EXPORT_WIDTH = 72;
// A story line is read in pieces of at most this many characters.
constexpr int EXPORT_PIECE = 126;

bool confirmed(const char *items)
{
    return door_menu("Confirmation?", items, 25, 5, 1, 0) == 1;
}

// Chooses a story and takes its lock; NO_STORY when either fails.
int choose_and_lock(const char *confirmation)
{
    int n;
    if (!choose_story(&n))
        return NO_STORY;
    if (confirmation && !confirmed(confirmation))
        return NO_STORY;
    if (!lock_story(n)) {
        status_message(BUSY);
        return NO_STORY;
    }
    return n;
}

// Asks for the export file until one is created; null when the answer is
// empty.  An existing file is replaced only when the sysop says so.
FILE *ask_export_file(char name[EXPORT_NAME_LENGTH + 1])
{
    for (;;) {
        name[0] = '\0';
        ask_text("File to Make (Enter aborts):", name, EXPORT_NAME_LENGTH, 5, 4);
        if (name[0] == '\0')
            return nullptr;
        if (file_exists(name) &&
            door_menu("Overwrite existing file?", "^Yes, nuke it!|^No, I'll choose another name!",
                      25, 5, 1, 0) != 1)
            continue;
        if (FILE *file = fopen(name, "wb"))
            return file;
        status_message("Can't create %s!", name);
    }
}

// Writes a piece of a story line without its codes, line ends as CR LF.
void write_export_piece(char *piece, FILE *out)
{
    strip_codes(piece);
    size_t length = strlen(piece);
    const bool line_end = length > 0 && piece[length - 1] == '\n';
    while (length > 0 && (piece[length - 1] == '\n' || piece[length - 1] == '\r'))
        --length;
    fwrite(piece, 1, length, out);
    if (line_end)
        fputs("\r\n", out);
}

// The sign that a change of the index was stored, or that it was not.
void report_index_saved(bool saved, const std::string &done)
{
    if (saved)
        status_message("%s", done.c_str());
    else
        status_message("\aFailed updating index.");
}

}  // namespace

void strip_codes(char *line)
{
    char *to = line;
    for (const char *from = line; *from; ++from) {
        if (static_cast<unsigned char>(*from) >= 0x80) {
            if (from[1] != '\0')
                ++from;
            continue;
        }
        *to++ = *from;
    }
    *to = '\0';
}

std::string export_title_line(const char *title)
{
    const int length = static_cast<int>(strlen(title));
    const int blanks = length < EXPORT_WIDTH ? (EXPORT_WIDTH - length) / 2 : 0;
    return std::string(blanks, ' ') + title + "\r\n\r\n";
}

void sysop_menu()
{
    HelpTopicScope topic(HELP_SYSOP_MENU);
    for (;;) {
        const int r = door_menu("Sysop Menu",
                                "^Delete a Story|^Rename a Story|^Export a Story|^Quit to Main", 50,
                                1, 1, 0);
        switch (r) {
        case 1: delete_story(); break;
        case 2: rename_story(); break;
        case 3: export_story(); break;
        case 4:
        case -1: return;
        default: break;
        }
    }
}

void delete_story()
{
    const int n = choose_and_lock("^Yes, I'd like to delete this story!|^No, let's leave it for now!");
    if (n == NO_STORY)
        return;
    open_index(n);
    char title[STORY_NAME_SIZE];
    copy_text(title, sizeof title, story_record(n).name);
    if (!story_record(n).in_use) {
        // Deleted on another node since it was chosen: nothing to do.
        unlock_file("INDEX");
        unlock_story(n);
        return;
    }
    remove_story(n);
    if (story_index.count > 0)
        --story_index.count;
    const bool saved = save_index();
    unlock_file("INDEX");
    SendMessage(-1, wk_control.user_name, 0, 0, "The sysop has terminated the story, \"%s\".", title);
    log_line("%s has deleted story %d", wk_control.user_name, n);
    unlock_story(n);
    report_index_saved(saved, std::string("The story \"") + title + "\" is deleted.");
}

void rename_story()
{
    const int n = choose_and_lock(
        "^Yes, I'd like to rename this story!|^No, let's leave it as it is for now!");
    if (n == NO_STORY)
        return;
    char title[TITLE_LENGTH + 1];
    // The title is checked again under the INDEX lock: another node may
    // have started a story of that name since it was asked for.
    for (;;) {
        if (!ask_new_title(title)) {
            unlock_story(n);
            return;
        }
        open_index(n);
        if (!title_in_use(title))
            break;
        unlock_file("INDEX");
        status_message("Sorry, we already have a story called \"%s\"!", title);
    }
    char old_title[STORY_NAME_SIZE];
    copy_text(old_title, sizeof old_title, story_record(n).name);
    copy_text(story_record(n).name, sizeof story_record(n).name, title);
    const bool saved = save_index();
    unlock_file("INDEX");
    log_line("%s is renaming %s to %s", wk_control.user_name, old_title, title);
    unlock_story(n);
    report_index_saved(saved, std::string("The story is now called \"") + title + "\".");
}

void export_story()
{
    const int n = choose_and_lock(nullptr);
    if (n == NO_STORY)
        return;
    open_index(n);  // a check that the index can be used
    unlock_file("INDEX");
    // The story is opened before the export file is made, so that a story
    // that cannot be read leaves no empty file behind (nor empties one).
    FILE *in = fopen(story_path(n), "rb");
    if (!in) {
        status_message("Can't open story file!");
        unlock_story(n);
        return;
    }
    char name[EXPORT_NAME_LENGTH + 1];
    FILE *out = ask_export_file(name);
    if (!out) {
        fclose(in);
        unlock_story(n);
        return;
    }
    const char *title = story_record(n).name;
    log_line("%s is exporting %s to the file %s", wk_control.user_name, title, name);
    fputs(export_title_line(title).c_str(), out);
    char piece[EXPORT_PIECE + 1];
    while (fgets(piece, sizeof piece, in))
        write_export_piece(piece, out);
    fclose(in);
    fclose(out);
    status_message("Story exported successfully!");
    unlock_story(n);
}
