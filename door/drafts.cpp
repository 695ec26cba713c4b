/*
 * drafts.cpp - keeping, offering and throwing away a caller's unfinished
 * entry (the file layout is in drafts.h).
 */
#include "drafts.h"

#include <cstdio>
#include <cstring>

#include "door.h"
#include "door_menu.h"
#include "help.h"
#include "jambkit.h"
#include "jambkit/editor.h"
#include "menu.h"
#include "players.h"
#include "record_bytes.h"
#include "status_window.h"
#include "stories.h"

namespace {

constexpr char MAGIC[] = "QMDRAFT1";
// The eight letters without the terminating NUL that the array also holds, so the file has no NUL
// between the magic and the story number.
constexpr size_t MAGIC_SIZE = 8;

namespace draft_field {
constexpr size_t magic = 0;
constexpr size_t story = magic + MAGIC_SIZE;
constexpr size_t player = story + 2;
constexpr size_t title = player + PLAYER_NAME_SIZE;
constexpr size_t saved = title + STORY_NAME_SIZE;
constexpr size_t length = saved + 4;
constexpr size_t text = length + 2;
}  // namespace draft_field

// Each offset is the sum of the fields before it: 8 + 2 + 36 + 31 + 4 + 2 = 83. A change to either
// name size would move the later fields and make kept files unreadable, so it stops the build
// here.
static_assert(draft_field::text == DRAFT_HEADER_SIZE, "a draft's header is 83 bytes");
static_assert(sizeof MAGIC - 1 == MAGIC_SIZE, "the magic fills its field");

// The story the open editor writes for, its title and the caller's buffer
// (which holds the text once the caller chose Save); story -1 when none.
int drafting_story = -1;
char drafting_title[STORY_NAME_SIZE] = "";
const char *drafting_buffer = nullptr;

std::string draft_name(int story)
{
    char name[32];
    snprintf(name, sizeof name, "DRAFT%d.%d", caller_record.slot, story);
    return name;
}

bool read_game_file(const std::string &name, std::string *bytes)
{
    FILE *file = fopen(game_path(name.c_str()), "rb");
    if (file == nullptr)
        return false;
    char block[4096];
    size_t n;
    // Reading stops once more than 83 + 3,651 = 3,734 bytes are in, so a huge file is never loaded
    // whole. What was read is then too long for any valid length field, and unpack_draft turns it
    // down.
    while (bytes->size() <= DRAFT_HEADER_SIZE + DRAFT_TEXT_LIMIT &&
           (n = fread(block, 1, sizeof block, file)) > 0)
        bytes->append(block, n);
    // The loop ends the same way at end of file and on a read error; the stream has to be asked
    // before it is closed.
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// The caller's draft for story; false when there is none of theirs.
bool find_draft(int story, Draft *draft)
{
    std::string bytes;
    return read_game_file(draft_name(story), &bytes) && unpack_draft(bytes, draft) &&
           draft->story == story && draft->player == wk_control.user_name;
}

void forget_draft(int story)
{
    // The result is ignored because having no draft is the usual case: drafting_ends comes here
    // after ordinary saves too.
    remove(game_path(draft_name(story).c_str()));
}

// Text that holds more than blanks and line ends.
bool has_words(const char *text)
{
    for (const char *p = text; *p; ++p)
        if (*p != ' ' && *p != '\n' && *p != '\r')
            return true;
    return false;
}

bool keep_draft(int story, const char *title, const char *text)
{
    Draft draft;
    draft.story = story;
    draft.player = wk_control.user_name;
    draft.title = title;
    draft.saved = static_cast<int32_t>(wk_calendar_now());
    draft.text = text;
    return replace_game_file(draft_name(story).c_str(), pack_draft(draft));
}

}  // namespace

std::string pack_draft(const Draft &draft)
{
    // A longer text is cut to the limit, so the length fits its 16 bits and unpack_draft accepts
    // what is written here.
    const size_t length = std::min(draft.text.size(), DRAFT_TEXT_LIMIT);
    std::string bytes(DRAFT_HEADER_SIZE + length, '\0');
    uint8_t *b = reinterpret_cast<uint8_t *>(&bytes[0]);
    memcpy(b + draft_field::magic, MAGIC, MAGIC_SIZE);
    put_u16le(b + draft_field::story, static_cast<uint16_t>(draft.story));
    put_text(b + draft_field::player, draft.player.c_str(), PLAYER_NAME_SIZE);
    put_text(b + draft_field::title, draft.title.c_str(), STORY_NAME_SIZE);
    put_i32le(b + draft_field::saved, draft.saved);
    put_u16le(b + draft_field::length, static_cast<uint16_t>(length));
    memcpy(b + draft_field::text, draft.text.data(), length);
    return bytes;
}

bool unpack_draft(const std::string &bytes, Draft *draft)
{
    if (bytes.size() < DRAFT_HEADER_SIZE || bytes.compare(0, MAGIC_SIZE, MAGIC) != 0)
        return false;
    const uint8_t *b = reinterpret_cast<const uint8_t *>(bytes.data());
    const size_t length = get_u16le(b + draft_field::length);
    // The size must match exactly: a length of 100 needs a file of 183 bytes, so a file cut short
    // or with bytes added is refused. All checks come before the first write to draft, which a
    // refusal leaves untouched.
    if (length > DRAFT_TEXT_LIMIT || bytes.size() != DRAFT_HEADER_SIZE + length)
        return false;
    char player[PLAYER_NAME_SIZE];
    char title[STORY_NAME_SIZE];
    get_plain_text(player, b + draft_field::player, sizeof player);
    get_plain_text(title, b + draft_field::title, sizeof title);
    draft->story = get_u16le(b + draft_field::story);
    draft->player = player;
    draft->title = title;
    draft->saved = get_i32le(b + draft_field::saved);
    // The editor's lines end in "\n\r": every other control byte goes.
    draft->text.clear();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = b[draft_field::text + i];
        if (c == '\n' || c == '\r' || !is_control_byte(c))
            draft->text += static_cast<char>(c);
    }
    return true;
}

void offer_draft(int story)
{
    Draft draft;
    if (!find_draft(story, &draft))
        return;
    status_message("Your last call ended while you were writing here: your entry was kept.");
    const int choice =
        door_menu("You Have an Unfinished Entry", "^Yes, Take It Up|^No, Throw It Away", 8, 8, 1, 0);
    if (choice == 1) {
        // The file stays on disk while the caller goes on writing; drafting_ends removes or
        // replaces it once the editor closes.
        wk_fsedit_start_text(draft.text.c_str());
    } else {
        forget_draft(story);
        status_message("Your unfinished entry is thrown away.");
    }
}

void drafting_begins(int story, const char *title, const char *buffer)
{
    drafting_story = story;
    // Only the pointer is kept, so the buffer must stay valid until drafting_ends or
    // drafting_stops; the title is copied.
    drafting_buffer = buffer;
    copy_text(drafting_title, sizeof drafting_title, title ? title : "");
}

void drafting_stops()
{
    drafting_story = -1;
    // Withdraws the text offer_draft may have set, so that it does not turn up in the next entry.
    wk_fsedit_start_text(nullptr);
}

bool drafting_ends(const char *kept_text)
{
    if (drafting_story < 0)
        return false;
    const int story = drafting_story;
    // Cleared before any file work, so a session ending from here on finds no open editor in
    // keep_draft_at_exit.
    drafting_story = -1;
    wk_fsedit_start_text(nullptr);
    // A null, blank or unwritable text falls through to the removal below.
    if (kept_text && has_words(kept_text) && keep_draft(story, drafting_title, kept_text))
        return true;
    forget_draft(story);
    return false;
}

void keep_draft_at_exit()
{
    if (drafting_story < 0)
        return;
    static char text[DRAFT_TEXT_LIMIT + 1];
    // The editor closing after Save has its text in the buffer already.
    if (!wk_fsedit_text(text, sizeof text))
        copy_text(text, sizeof text, drafting_buffer ? drafting_buffer : "");
    const int story = drafting_story;
    // Cleared before the draft is written, so a second call during the exit returns at once.
    drafting_story = -1;
    // An empty page leaves an earlier draft alone: the editor may not have
    // loaded it yet.
    if (has_words(text) && !keep_draft(story, drafting_title, text))
        log_line("Could not keep %s's unfinished entry", wk_control.user_name);
}
