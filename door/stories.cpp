/*
 * stories.cpp - loading and saving the story index, choosing story numbers,
 * appending entries and removing stories.
 *
 * The index is replaced whole: the new copy is written beside the old one
 * as STYINDEX.NEW, flushed to disk and renamed over STYINDEX.DAT, so a crash
 * at any moment leaves either the old or the new index, never a short one.
 * An entry is appended (and flushed) before the index counts it, so a story
 * file always holds at least what its record says, and the count stored is
 * the file's own line count, so a count left behind by a node killed between
 * the two steps catches up with the next entry.
 *
 * Repairs after a killed node.  Whenever the index is opened, the stories
 * whose lock a dead node left behind, and every story in use without lines
 * that no live node holds (one whose first entry was never written), are
 * put right: the count follows the file, and a story without a file or
 * without lines is freed, so no node shows or keeps a story with no text.
 * A story claimed to be read or written is checked the same way; there a
 * count only ever rises to the file's.
 */
#include "stories.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "door.h"
#include "jambkit.h"
#include "locks.h"
#include "record_bytes.h"

StoryIndex story_index;

namespace {

// A failed index update is told where the cursor stands, and stays until
// the caller has seen it: whatever is drawn next would wipe it at once.
void index_write_failed(const char *text)
{
    wk_printf("%s", text);
    press_a_key();
}

// The index in memory was read without its lock (open_index); it must not
// be saved over the file.
bool index_read_unlocked = false;

constexpr char INDEX_FILE[] = "STYINDEX.DAT";
constexpr char INDEX_REPLACEMENT[] = "STYINDEX.NEW";
constexpr int HEADER_LINES = 3;

bool valid_story(int n)
{
    return n >= 1 && n <= MAX_STORIES;
}

std::string story_lock_name(int n)
{
    return "STY" + std::to_string(n);
}

void pack_story(const StoryRecord &record, uint8_t *bytes)
{
    bytes[story_field::in_use] = record.in_use;
    put_text(bytes + story_field::name, record.name, STORY_NAME_SIZE);
    put_text(bytes + story_field::author, record.author, STORY_AUTHOR_SIZE);
    put_text(bytes + story_field::password, record.password, STORY_PASSWORD_SIZE);
    put_i16le(bytes + story_field::lines, record.lines);
    put_i32le(bytes + story_field::last_entry, record.last_entry);
}

void unpack_story(const uint8_t *bytes, StoryRecord &record)
{
    record.in_use = bytes[story_field::in_use];
    get_plain_text(record.name, bytes + story_field::name, STORY_NAME_SIZE);
    get_plain_text(record.author, bytes + story_field::author, STORY_AUTHOR_SIZE);
    get_text(record.password, bytes + story_field::password, STORY_PASSWORD_SIZE);
    record.lines = get_i16le(bytes + story_field::lines);
    record.last_entry = get_i32le(bytes + story_field::last_entry);
}

// Makes a finished rename durable: flushes the directory that holds it.
void sync_game_directory()
{
    const int fd = open(game_dir[0] ? game_dir : ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Writes bytes to a new file beside the target, flushed to disk, then
// renames it over the target.  A missing target keeps the usual mode.
enum class Replace { done, open_failed, write_failed };
Replace replace_file(const std::string &target, const std::string &replacement,
                     const uint8_t *bytes, size_t length)
{
    const int fd = open(replacement.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return Replace::open_failed;
    struct stat old {};
    if (stat(target.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    bool ok = wk_write_whole(fd, bytes, length) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(replacement.c_str(), target.c_str()) == 0) {
        sync_game_directory();
        return Replace::done;
    }
    unlink(replacement.c_str());
    return Replace::write_failed;
}

// Text-mode form of an entry: every line feed becomes CR LF.
std::string with_crlf(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string entry_header(bool anonymous, const std::string &date)
{
    char header[160];
    if (anonymous)
        snprintf(header, sizeof header, "\nEntry made \210Nanonymously\210O on \210N%s\210O:\n\n",
                 date.c_str());
    else
        snprintf(header, sizeof header, "\nEntry by \210N%s\210O, made on \210N%s\210O:\n\n",
                 wk_control.user_name, date.c_str());
    return header;
}

// Appends bytes to story n's file and flushes them to disk; on a failure the
// file is cut back to its old length.
bool append_to_story_file(int n, const std::string &bytes)
{
    const int fd = open(story_path(n), O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0)
        return false;
    const off_t old_length = lseek(fd, 0, SEEK_END);
    const bool ok = old_length >= 0 && wk_write_whole(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (!ok && old_length >= 0) {
        const int cut = ftruncate(fd, old_length);
        (void)cut;  // should even this fail, the index still does not count the tail
    }
    return close(fd) == 0 && ok;
}

// Lines in story n's file (every line ends in a line feed); 0 when the file
// is missing.
int count_story_lines(int n)
{
    FILE *file = fopen(story_path(n), "rb");
    if (file == nullptr)
        return 0;
    long lines = 0;
    char block[8192];
    size_t got;
    while ((got = fread(block, 1, sizeof block, file)) > 0)
        lines += std::count(block, block + got, '\n');
    fclose(file);
    return static_cast<int>(std::min<long>(lines, SHRT_MAX));
}

// Frees a story and takes it off the story count.
void free_story(int n)
{
    remove_story(n);
    if (story_index.count > 0)
        --story_index.count;
}

// Puts story n's record right after a node was killed while holding it;
// true when the copy changed.  The caller holds the story's lock.
bool repair_story(int n)
{
    StoryRecord &record = story_record(n);
    if (!record.in_use)
        return false;
    const int lines = count_story_lines(n);
    if (lines == 0) {
        free_story(n);
        return true;
    }
    if (record.lines == lines)
        return false;
    record.lines = static_cast<int16_t>(lines);
    return true;
}

// Raises story n's count to its file's when entries went uncounted; true
// when the copy changed.  The count never falls: a file that cannot be
// read just now says nothing about the entries it holds.
bool count_catches_up(int n)
{
    StoryRecord &record = story_record(n);
    const int lines = record.in_use ? count_story_lines(n) : 0;
    if (lines <= record.lines)
        return false;
    record.lines = static_cast<int16_t>(lines);
    return true;
}

// Repairs every story that needs it and no live node holds; stories held
// elsewhere wait for a later opening.  The index is open; `held_story` is the
// caller's own story, which is being written now.
void repair_stories(int held_story)
{
    reap_dead_story_locks();
    std::vector<int> suspects = take_reaped_stories();
    for (int n = 1; n <= MAX_STORIES; ++n)
        if (story_record(n).in_use && story_record(n).lines == 0)
            suspects.push_back(n);
    bool changed = false;
    for (const int n : suspects) {
        if (!valid_story(n) || n == held_story || lock_held_here(story_lock_name(n).c_str()))
            continue;  // this node's own story: it is being written here
        if (!lock_story(n))
            continue;
        changed = repair_story(n) || changed;
        unlock_story(n);
    }
    if (changed)
        save_index();
}

}  // namespace

bool replace_game_file(const char *name, const std::string &bytes)
{
    const std::string target = game_path(name);
    return replace_file(target, target + ".NEW", reinterpret_cast<const uint8_t *>(bytes.data()),
                        bytes.size()) == Replace::done;
}

StoryRecord &story_record(int n)
{
    return story_index.stories[n - 1];
}

void pack_index(const StoryIndex &index, uint8_t bytes[STORY_INDEX_SIZE])
{
    put_i16le(bytes, index.count);
    for (int i = 0; i < MAX_STORIES; ++i)
        pack_story(index.stories[i], bytes + STORY_COUNT_SIZE + STORY_RECORD_SIZE * i);
}

void unpack_index(const uint8_t bytes[STORY_INDEX_SIZE], StoryIndex &index)
{
    index.count = get_i16le(bytes);
    for (int i = 0; i < MAX_STORIES; ++i)
        unpack_story(bytes + STORY_COUNT_SIZE + STORY_RECORD_SIZE * i, index.stories[i]);
}

bool load_index()
{
    FILE *file = fopen(game_path(INDEX_FILE), "rb");
    if (file == nullptr) {
        if (errno == ENOENT) {
            story_index = StoryIndex{};
            return true;
        }
        wk_printf("\n\r\a\207bright red\207Error opening index file!");
        return false;
    }
    static uint8_t bytes[STORY_INDEX_SIZE];
    const bool complete = fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    fclose(file);
    if (!complete) {
        wk_printf("\n\r\a\207bright red\207Error reading index file!");
        return false;
    }
    unpack_index(bytes, story_index);
    return true;
}

bool index_read_only()
{
    return index_read_unlocked;
}

bool save_index()
{
    if (index_read_unlocked) {
        // Read without its lock: another node may change it meanwhile.
        index_write_failed("\n\r\a\207bright red\207Error writing index file!");
        return false;
    }
    static uint8_t bytes[STORY_INDEX_SIZE];
    pack_index(story_index, bytes);
    switch (replace_file(game_path(INDEX_FILE), game_path(INDEX_REPLACEMENT), bytes, sizeof bytes)) {
    case Replace::done:
        return true;
    case Replace::open_failed:
        index_write_failed("\n\r\a\207bright red\207Error opening index file!");
        return false;
    case Replace::write_failed:
        break;
    }
    index_write_failed("\n\r\a\207bright red\207Error writing index file!");
    return false;
}

void open_index(int held_story)
{
    const int lock = lock_file("INDEX", true);
    index_read_unlocked = false;
    if (lock == LOCK_TAKEN && load_index()) {
        repair_stories(held_story);
        return;
    }
    // No lock file could be written (a full disk, say).  The index is only
    // ever replaced whole, so it reads right without the lock; reading
    // goes on, and nothing is repaired or saved until the lock can be had.
    if (lock == LOCK_FAILED && load_index()) {
        index_read_unlocked = true;
        return;
    }
    if (held_story != NO_STORY)
        unlock_story(held_story);
    unlock_file("INDEX");
    fatal_error("can't access game index");
}

void look_at_index()
{
    if (!load_index())
        open_index(NO_STORY);  // says why and ends the session
}

bool lock_story(int n)
{
    return valid_story(n) && lock_file(story_lock_name(n).c_str(), false) == LOCK_TAKEN;
}

void unlock_story(int n)
{
    if (valid_story(n))
        unlock_file(story_lock_name(n).c_str());
}

StoryClaim claim_story(int n)
{
    const int lock = valid_story(n) ? lock_file_in_turn(story_lock_name(n).c_str()) : LOCK_BUSY;
    if (lock == LOCK_FAILED) {
        // No lock file could be written: the story may be read as it stands
        // (entries are only appended, and nothing can be appended now).
        open_index(NO_STORY);
        const bool there = story_record(n).in_use && story_record(n).lines > 0;
        unlock_file("INDEX");
        return there ? StoryClaim::read_only : StoryClaim::story_gone;
    }
    if (lock != LOCK_TAKEN)
        return StoryClaim::busy;
    open_index(n);
    // The lock just taken may be one a dead node left (taking it reaps it):
    // its first entry may never have been written, or its last one may be
    // in the file without its count, which a caller who only reads would
    // leave behind for good.
    const bool unfinished = story_record(n).in_use && story_record(n).lines <= 0;
    if (unfinished ? repair_story(n) : count_catches_up(n))
        save_index();
    const bool gone = !story_record(n).in_use;
    unlock_file("INDEX");
    if (!gone)
        return StoryClaim::taken;
    unlock_story(n);
    return StoryClaim::story_gone;
}

const char *story_path(int n)
{
    char name[16];
    snprintf(name, sizeof name, "STY%d.DAT", n);
    return game_path(name);
}

bool story_name_exists(const char *title)
{
    open_index(NO_STORY);
    bool exists = false;
    for (const StoryRecord &record : story_index.stories)
        if (record.in_use && strcasecmp(record.name, title) == 0)
            exists = true;
    unlock_file("INDEX");
    return exists;
}

int new_story_number()
{
    for (int n = 1; n <= MAX_STORIES; ++n)
        if (!story_record(n).in_use && lock_story(n))
            return n;
    return NO_STORY;
}

std::vector<std::string> entry_lines(const char *text)
{
    std::vector<std::string> lines;
    const std::string all(text ? text : "");
    size_t position = 0;
    for (;;) {
        const size_t line_feed = all.find('\n', position);
        const size_t end = line_feed == std::string::npos ? line_feed : all.find('\r', line_feed);
        if (end == std::string::npos)
            break;
        std::string line = all.substr(position, end + 1 - position);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(line);
        position = end + 1;
    }
    return lines;
}

std::string entry_date(time_t t)
{
    static const char *const days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const struct tm local = wk_local_time(t);
    char text[32];
    snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d", days[local.tm_wday % 7],
             months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
             local.tm_year + 1900);
    return text;
}

bool append_entry(const char *text, int n, bool anonymous)
{
    if (!valid_story(n))
        return false;
    bool had_lines = story_record(n).lines > 0;
    std::string entry = entry_header(anonymous, entry_date(wk_calendar_now()));
    int count = HEADER_LINES;
    for (const std::string &line : entry_lines(text)) {
        ++count;
        had_lines = had_lines || !line.empty();
        entry += line + "\n";
    }
    // The line count is 16-bit; an entry that would overflow it is refused
    // rather than letting the count wrap.
    if (story_record(n).lines > SHRT_MAX - count)
        return false;
    if (!append_to_story_file(n, with_crlf(entry)))
        return false;
    open_index(n);
    StoryRecord &record = story_record(n);
    if (had_lines) {
        record.last_entry = static_cast<int32_t>(wk_calendar_now());
        // The file's own count when it is ahead: it also takes in an entry
        // whose count a killed node never saved.
        const int counted = std::max(record.lines + count, count_story_lines(n));
        record.lines = static_cast<int16_t>(std::min(counted, SHRT_MAX));
    } else {
        remove_story(n);  // a new story whose first entry was blank
    }
    save_index();
    unlock_file("INDEX");
    return true;
}

void remove_story(int n)
{
    if (!valid_story(n))
        return;
    StoryRecord &record = story_record(n);
    record.in_use = 0;
    record.name[0] = '\0';
    record.author[0] = '\0';
    record.password[0] = '\0';
    record.last_entry = 0;
    record.lines = 0;
    unlink(story_path(n));
}
