/*
 * writing.h - the text-input dialog, starting stories, story passwords
 * and writing entries.
 */
#ifndef QUILMOOT_WRITING_H
#define QUILMOOT_WRITING_H

#include <ctime>

struct StoryRecord;

// Editor buffer: 50 lines of 73 bytes and the terminator.
constexpr int EDITOR_BUFFER_SIZE = 50 * 73 + 1;
constexpr int TITLE_LENGTH = 30;
constexpr int PASSWORD_LENGTH = 8;

// A framed one-line input dialog; masked echoes "*" for every character.
void ask_text(const char *prompt, char *buffer, int length, int column, int row,
              bool masked = false);
// Asks for a title that no story has yet; false when the answer is empty.
bool ask_new_title(char title[TITLE_LENGTH + 1]);
// Whether a story in the index copy has the title, letter case aside.  The
// answer holds only while the INDEX lock is held.
bool title_in_use(const char *title);

// Where write_entry opens the editor; its Escape menu is on the row above
// the bottom border.
constexpr int EDITOR_ROW = 5;
constexpr int EDITOR_TEXT_ROWS = 11;
constexpr int EDITOR_MENU_ROW = EDITOR_ROW + EDITOR_TEXT_ROWS + 3;

void start_story();
void add_entry();
// Leaves the chosen password, or an empty text, in the buffer.
void choose_password(char buffer[PASSWORD_LENGTH + 1]);
// True when the caller may add to story n (held locked by the caller).
bool check_password(int n);
// Whether a story's password has lapsed: no entry for more than the
// configured idle hours.
bool password_lapsed(const StoryRecord &story, time_t now);
// Asks about anonymity, runs the editor and appends the entry.  A story
// started in this action (first_entry) is removed again when its first
// entry is abandoned.
void write_entry(int n, bool first_entry = false);

#endif
