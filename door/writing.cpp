/*
 * writing.cpp - the text-input dialog, starting a story, passwords and
 * writing an entry with the full-screen editor.
 *
 * A story's password protects adding to it (reading needs none) and lapses
 * when nobody has added to the story for more than the configured idle
 * hours.  Passwords compare without regard to letter case and are never
 * echoed: their dialogs show an asterisk for each character.
 */
#include "writing.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "config.h"
#include "door.h"
#include "door_menu.h"
#include "drafts.h"
#include "help.h"
#include "jambkit.h"
#include "jambkit/editor.h"
#include "locks.h"
#include "menu.h"
#include "status_window.h"
#include "stories.h"

namespace {

// Takes the caller from a dialog to a stored entry. start_story asks for title and password,
// enters the record in the index and goes on to the first entry; add_entry claims an existing
// story, checks its password and shows it. Both end in write_entry, which runs the editor and
// hands the text to append_entry. The INDEX lock is held only for short looks at the index or
// changes to it, not while a dialog or the editor waits for the caller, whereas the story's own
// lock is kept until the entry is finished.
constexpr unsigned char BACKSPACE = 8;
constexpr unsigned char ENTER = 13;
constexpr int SECONDS_PER_HOUR = 3600;

// A line of input like wk_input_str's, with "*" echoed for each character.
void input_masked(char *buffer, int length)
{
    int used = 0;
    for (;;) {
        const int key = wk_read_key();
        if (key == ENTER)
            break;
        // With nothing typed, Backspace falls through to the next test and is ignored there, so
        // the cursor cannot leave the field.
        if (key == BACKSPACE && used > 0) {
            wk_disp_str("\b \b");
            --used;
        } else if (key >= 32 && key < 127 && used < length) {
            wk_disp_str("*");
            buffer[used++] = static_cast<char>(key);
        }
    }
    buffer[used] = '\0';
    wk_disp_str("\n\r");
}

// Removes a story started in this action whose first entry was abandoned,
// and takes it off the story count again.
void drop_new_story(int n)
{
    // Loads the index afresh, as other nodes may have changed it while the editor was open. The
    // caller still holds story n's lock and releases it afterwards.
    open_index(n);
    const StoryRecord &story = story_record(n);
    // Only a story still without text is removed; one that has lines stays.
    if (story.in_use && story.lines == 0) {
        remove_story(n);
        if (story_index.count > 0)
            --story_index.count;
        save_index();
    }
    unlock_file("INDEX");
}

}  // namespace

void ask_text(const char *prompt, char *buffer, int length, int column, int row, bool masked)
{
    const int attribute = wk_get_attrib();
    // The window must hold the longer of prompt and input. For a 28-character prompt with 40
    // characters of input at column 5, the right edge is 5 + 40 + 8 = 53.
    const int width = std::max(length, static_cast<int>(strlen(prompt)));
    wk_window *window =
        wk_window_create(column, row, column + width + 8, row + 3, prompt, 11, 15, 1);
    if (!window)
        fatal_error("Can't create dialog window");
    wk_set_cursor(row + 1, column + 4);
    wk_set_attrib(0x33);
    // Paints the input field as blanks; the cursor then goes back to its start for typing.
    wk_repeat(' ', static_cast<unsigned char>(length));
    wk_set_cursor(row + 1, column + 4);
    wk_set_attrib(0x3F);
    if (masked)
        input_masked(buffer, length);
    else
        wk_input_str(buffer, length, 32, 127);
    wk_window_remove(window);
    // Gives the screen behind the dialog its former attribute back, so later output does not take
    // on the field's colours.
    wk_set_attrib(attribute);
}

// Returns true with a title that was free when checked. No lock is kept, so callers test it again
// with title_in_use once the index is open.
bool ask_new_title(char title[TITLE_LENGTH + 1])
{
    HelpTopicScope topic(HELP_STORY_NAME);
    for (;;) {
        title[0] = '\0';
        ask_text("Enter Story Name Now", title, TITLE_LENGTH, 5, 4);
        if (title[0] == '\0')
            return false;  // Enter alone: the caller gives up
        if (trim_blanks(title)[0] == '\0')
            status_message("A story needs a name: blanks alone will not do!");
        else if (story_name_exists(title))
            status_message("Sorry, we already have a story called \"%s\"!", title);
        else
            return true;
    }
}

// Searches the copy in memory without reloading it. The answer holds for all nodes only while the
// caller has the index open.
bool title_in_use(const char *title)
{
    for (const StoryRecord &story : story_index.stories)
        if (story.in_use && strcasecmp(story.name, title) == 0)
            return true;
    return false;
}

void start_story()
{
    // STARTSTORIES FALSE leaves new stories to the sysop (-EDIT).
    if (!door_config.cfg_startstories && !sysop_mode) {
        clear_status_window();
        status_message("Sorry, but the game's current configuration does not allow users to");
        status_message("start stories.");
        return;
    }
    char password[PASSWORD_LENGTH + 1] = "";
    open_index(NO_STORY);  // the index must be usable before anything is asked
    unlock_file("INDEX");
    // Stops here because the new record could not be saved, before the caller has typed a title
    // and password for nothing.
    if (index_read_only()) {
        status_message(NO_LOCK_FILES_MESSAGE);
        return;
    }
    char title[TITLE_LENGTH + 1];
    if (!ask_new_title(title))
        return;
    choose_password(password);

    // Another node may have taken the title since it was asked for: it is
    // checked again under the INDEX lock, where no node can take it.
    for (;;) {
        open_index(NO_STORY);
        // Leaves the loop with the INDEX lock still held, so the title stays free until the record
        // is saved.
        if (!title_in_use(title))
            break;
        // Released before asking again, so that other nodes are not held up while the caller
        // types.
        unlock_file("INDEX");
        status_message("Sorry, we already have a story called \"%s\"!", title);
        if (!ask_new_title(title))
            return;
    }
    // From here two locks are held, INDEX and that of story n, and the failure paths below must
    // release what they hold.
    const int n = new_story_number();
    if (n == NO_STORY) {
        unlock_file("INDEX");
        status_message("Sorry, there is no room for another story right now!");
        return;
    }
    StoryRecord &story = story_record(n);
    // Clears whatever the number held before. In particular lines becomes 0, the mark by which
    // drop_new_story knows a story without text.
    story = StoryRecord{};
    copy_text(story.name, sizeof story.name, title);
    copy_text(story.author, sizeof story.author, wk_control.user_name);
    copy_text(story.password, sizeof story.password, password);
    story.last_entry = static_cast<int32_t>(wk_calendar_now());
    story.in_use = 1;
    ++story_index.count;
    if (!save_index()) {
        unlock_file("INDEX");
        unlock_story(n);
        status_message("\aFailed updating index.");
        return;
    }
    // The record is stored, so other nodes may use the index again; the story's lock keeps them
    // off the still empty story during the editing.
    unlock_file("INDEX");
    SendMessage(-1, wk_control.user_name, 0, 0, "%s is starting the story, \"%s\".",
                wk_control.user_name, title);
    log_line("%s is creating story %d", wk_control.user_name, n);
    write_entry(n, true);
    unlock_story(n);
}

void choose_password(char buffer[PASSWORD_LENGTH + 1])
{
    HelpTopicScope topic(HELP_CHOOSE_PASSWORD);
    buffer[0] = '\0';
    // Item 2 is Yes; every other answer leaves the buffer empty, which means no password.
    if (door_menu("Password-protect this story?  (Ctrl-Z for Info)", "^No|^Yes", 5, 5, 1, 0) != 2)
        return;
    for (;;) {
        // A mismatch starts over with both dialogs. Enter alone at the first one gives up
        // protection, even after earlier attempts.
        buffer[0] = '\0';
        ask_text("Please Enter Desired Password", buffer, PASSWORD_LENGTH, 4, 4, true);
        if (buffer[0] == '\0')
            return;
        char verify[PASSWORD_LENGTH + 1] = "";
        ask_text("Please Verify Password", verify, PASSWORD_LENGTH, 4, 4, true);
        if (strcasecmp(buffer, verify) == 0)
            return;
        status_message("Passwords don't match... please try again!");
    }
}

// Once the story is claimed, each way out must release its lock.
void add_entry()
{
    int n;
    if (!choose_story(&n))
        return;
    if (!claim_chosen_story(n, false))
        return;
    if (!check_password(n)) {
        unlock_story(n);
        return;
    }
    SendMessage(-1, wk_control.user_name, 0, 0, "%s is adding to the story, \"%s\".",
                wk_control.user_name, story_record(n).name);
    log_line("%s is adding to story %d", wk_control.user_name, n);
    if (!show_story(n)) {
        status_message("Can't load that story!");
        unlock_story(n);
        return;
    }
    write_entry(n);
    // The story stays on display while the entry is written, and its window is removed only then.
    // The handle is zeroed so that it no longer refers to a deleted window.
    wk_listwndw_delete(reader_window);
    reader_window = 0;
    unlock_story(n);
}

bool password_lapsed(const StoryRecord &story, time_t now)
{
    // Whole hours are compared, so with an idle limit of 24 the password still holds at 24 h 59
    // min (24 > 24 is false) and lapses at 25 h.
    return (now - story.last_entry) / SECONDS_PER_HOUR > door_config.cfg_idlehours;
}

// The caller must hold story n's lock. The index is opened under its lock, not just looked at,
// because a lapsed password is erased from the record and saved.
bool check_password(int n)
{
    HelpTopicScope topic(HELP_GUESS_PASSWORD);
    open_index(n);
    StoryRecord &story = story_record(n);
    if (story.password[0] != '\0' && password_lapsed(story, wk_calendar_now())) {
        story.password[0] = '\0';
        save_index();
    }
    char password[PASSWORD_LENGTH + 1];
    // Copied so that the guesses are compared with the password read under the lock, after the
    // INDEX lock has been released.
    copy_text(password, sizeof password, story.password);
    unlock_file("INDEX");
    if (password[0] == '\0')
        return true;
    // Three wrong guesses refuse the caller, and an empty one does so at once.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        char guess[PASSWORD_LENGTH + 1] = "";
        ask_text("Password-Protected:  Type Password or Enter to Abort", guess, PASSWORD_LENGTH, 2,
                 4, true);
        if (guess[0] == '\0')
            return false;
        if (strcasecmp(guess, password) == 0)
            return true;
        status_message("Wrong password!  Try %d of three...", attempt);
    }
    return false;
}

// The caller holds story n's lock throughout. With first_entry set, any outcome but a stored entry
// also removes the new story.
void write_entry(int n, bool first_entry)
{
    bool anonymous = false;
    if (door_config.cfg_anonallowed) {
        HelpTopicScope topic(HELP_ANONYMOUS);
        anonymous = door_menu("Make This Entry Anonymously?", "^No|^Yes", 8, 8, 1, 0) == 2;
    }
    // The parentheses zero the buffer, so its text starts out empty.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[EDITOR_BUFFER_SIZE]());
    if (!buffer)
        fatal_error("Insufficient memory");
    // A first entry's draft is not filed under n, because n is freed when the entry fails and may
    // then go to a different story.
    const int draft_story = first_entry ? NEW_STORY_DRAFT : n;
    offer_draft(draft_story);
    char saved;
    {
        HelpTopicScope topic(HELP_EDITOR);
        drafting_begins(draft_story, story_record(n).name, buffer.get());
        saved = wk_fsedit(buffer.get(), "Enter Up to 50 Lines; ^Z = Help, Esc = Menu",
                          EDITOR_ROW, 1, 71, EDITOR_TEXT_ROWS, 15, 1);
    }
    if (saved) {
        // Only this path returns early; the others run on to the clean-up at the end.
        if (append_entry(buffer.get(), n, anonymous)) {
            drafting_ends(nullptr);
            mark_story_read(n);
            return;
        }
        // Nothing of the entry is lost: it waits as a draft.
        const bool kept = drafting_ends(buffer.get());
        status_message("Can't write to the story file!  Please notify sysop!");
        if (kept)
            status_message("Your entry is kept: it is offered again when you come back here.");
        status_hold();
    } else if (wk_control.error != 0) {
        drafting_stops();
        status_message("Editor routine failed.  Please notify sysop!");
    } else {
        drafting_ends(nullptr);
    }
    // Reached after a failed write, an editor error or an abandoned entry. append_entry leaves the
    // index unchanged on failure, so the new story still has 0 lines and is removed.
    if (first_entry)
        drop_new_story(n);
}
