/*
 * stories.h - the story index STYINDEX.DAT and the story files STY<n>.DAT.
 *
 * STYINDEX.DAT (21,167 bytes, little-endian, packed):
 *
 *   offset             size  field
 *   0                  2     story count (16-bit signed)
 *   2 + 83 * (n - 1)   83    StoryRecord of story n, n = 1 .. 255
 *
 * StoryRecord (83 bytes):
 *
 *   offset  size  field
 *   0       1     in_use      1 the number holds a story, 0 free
 *   1       31    name        title, NUL-terminated, at most 30 characters
 *   32      36    author      user_name of the player who started it
 *   68      9     password    up to 8 characters; empty = not protected
 *   77      2     lines       16-bit signed: text lines in the story file
 *   79      4     last_entry  32-bit signed calendar seconds of the last entry
 *
 * A story file is a sequence of entries, each a three-line header and the
 * entry's lines, every line ending in CR LF; `lines` counts them all.
 *
 * The door keeps one copy of the whole index in memory (story_index),
 * reloaded under the INDEX lock before every change and saved whole after.
 */
#ifndef QUILMOOT_STORIES_H
#define QUILMOOT_STORIES_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

constexpr int MAX_STORIES = 255;
constexpr int NO_STORY = 0;

constexpr size_t STORY_NAME_SIZE = 31;
constexpr size_t STORY_AUTHOR_SIZE = 36;
constexpr size_t STORY_PASSWORD_SIZE = 9;
constexpr size_t STORY_RECORD_SIZE = 83;
constexpr size_t STORY_COUNT_SIZE = 2;
constexpr size_t STORY_INDEX_SIZE = STORY_COUNT_SIZE + STORY_RECORD_SIZE * MAX_STORIES;

struct StoryRecord {
    uint8_t in_use;
    char name[STORY_NAME_SIZE];
    char author[STORY_AUTHOR_SIZE];
    char password[STORY_PASSWORD_SIZE];
    int16_t lines;
    int32_t last_entry;
};

// Field offsets of StoryRecord in the file.
namespace story_field {
constexpr size_t in_use = 0;
constexpr size_t name = 1;
constexpr size_t author = name + STORY_NAME_SIZE;
constexpr size_t password = author + STORY_AUTHOR_SIZE;
constexpr size_t lines = password + STORY_PASSWORD_SIZE;
constexpr size_t last_entry = lines + 2;
}  // namespace story_field
static_assert(story_field::password == 68 && story_field::lines == 77, "StoryRecord layout");
static_assert(story_field::last_entry + 4 == STORY_RECORD_SIZE, "StoryRecord is 83 bytes");
static_assert(STORY_INDEX_SIZE == 21167, "STYINDEX.DAT is 21,167 bytes");

struct StoryIndex {
    int16_t count;
    StoryRecord stories[MAX_STORIES];  // story n is stories[n - 1]
};

// The door's copy of the index, as last loaded.
extern StoryIndex story_index;
// Replaces the game directory's file `name` by bytes in one step, flushed
// to disk: a reader or a crash finds the old file or the new one whole.
bool replace_game_file(const char *name, const std::string &bytes);

// Record of story n (1 .. 255) in the copy.
StoryRecord &story_record(int n);

// Byte form of the index, and back (texts always NUL-terminated).
void pack_index(const StoryIndex &index, uint8_t bytes[STORY_INDEX_SIZE]);
void unpack_index(const uint8_t bytes[STORY_INDEX_SIZE], StoryIndex &index);

// Reads STYINDEX.DAT into the copy; a missing file is an empty game.
bool load_index();
// Writes the copy to STYINDEX.DAT, replacing the old file in one step.
bool save_index();
// The index in memory was read without its lock, since no lock file could
// be written (a full disk): it may be read but not saved.
bool index_read_only();
// Said when a story cannot be written because no lock file can be.
constexpr char NO_LOCK_FILES_MESSAGE[] =
    "No lock file can be written: nothing can be added now.  Notify sysop!";
// Takes the INDEX lock and loads the copy; ends the session when either
// fails, releasing held_story (when not NO_STORY) first.
void open_index(int held_story);
// Loads the copy to look at, without the INDEX lock: the file is only ever
// replaced whole, so it reads complete, and a node that only looks never
// holds up one that saves.  Saving goes through open_index.  It ends the
// session as open_index does when the file is unusable.
void look_at_index();

// Story n's lock, taken without waiting.
bool lock_story(int n);
void unlock_story(int n);
// Takes story n's lock to read it or add to it.  A story still without
// text whose lock could be taken was left by a node that died while
// starting it: its record is put right first, and when it has no text
// after all it is freed and story_gone returned (the lock is not kept).
// read_only: no lock file could be written (a full disk); the story may be
// read but not written, and no lock is held.
enum class StoryClaim { taken, busy, story_gone, read_only };
StoryClaim claim_story(int n);
// Path of story n's file.
const char *story_path(int n);
// Some story in use has this title, letter case aside.
bool story_name_exists(const char *title);
// Lowest free number whose story lock could be taken, the lock left held;
// NO_STORY when every number is in use or locked.  Needs the index open.
int new_story_number();
// Appends an entry to story n and updates its record; false when the story
// file could not be written (the index is then unchanged).
bool append_entry(const char *text, int n, bool anonymous);
// Clears story n's record in the copy and deletes its file.  Needs the
// index open; the caller saves.
void remove_story(int n);

// The editor's text cut into lines (each ends "\n ... \r"), line ends removed.
std::vector<std::string> entry_lines(const char *text);
// A calendar time as the entry headers show it: "Mon Dec 01 09:05:00 1995".
std::string entry_date(time_t t);

#endif
