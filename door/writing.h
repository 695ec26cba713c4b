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

void start_story();
void add_entry();
// Leaves the chosen password, or an empty text, in the buffer.
void choose_password(char buffer[PASSWORD_LENGTH + 1]);
// True when the caller may add to story n (held locked by the caller).
bool check_password(int n);
// Whether a story's password has lapsed: no entry for more than the
// configured idle hours.
bool password_lapsed(const StoryRecord &story, time_t now);
// Asks about anonymity, runs the editor and appends the entry.
void write_entry(int n);

#endif
