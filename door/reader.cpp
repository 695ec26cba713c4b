/*
 * reader.cpp - reading stories and the documentation in list windows, and
 * the caller's high-water marks (how many lines of each story the caller
 * has seen, kept in the player record).
 */
#include "door.h"
#include "help.h"
#include "jambkit.h"
#include "jambkit/editor.h"
#include "locks.h"
#include "menu.h"
#include "players.h"
#include "stories.h"

// The session's working copy of the caller's record. The mark functions below change it first and
// then hand the whole record to write_player, which stores it at the record's own slot field and
// refuses a slot outside 0 to 254.
PlayerRecord caller_record;
int reader_window = 0;

void read_story()
{
    int n;
    if (!choose_story(&n))
        return;
    if (!claim_chosen_story(n, true))
        return;
    const char *title = story_record(n).name;
    SendMessage(-1, wk_control.user_name, 0, 0, "%s is reading the story, \"%s\".",
                wk_control.user_name, title);
    log_line("%s is reading story %d", wk_control.user_name, n);
    // The story's claim is held until the window is deleted. When no window was made,
    // reader_window is already 0 and only the claim is left to give back.
    if (show_story(n)) {
        wk_listwndw_delete(reader_window);
        reader_window = 0;
    }
    unlock_story(n);
}

bool claim_chosen_story(int n, bool to_read)
{
    switch (claim_story(n)) {
    case StoryClaim::taken:
        return true;
    case StoryClaim::read_only:
        // Reading goes ahead without a lock, while adding to the story is refused.
        if (to_read)
            return true;
        status_message(NO_LOCK_FILES_MESSAGE);
        return false;
    case StoryClaim::busy:
        status_message("Story is in use by another node.  Try again later!");
        return false;
    case StoryClaim::story_gone:
        status_message("That story was never finished and is gone.");
        return false;
    }
    return false;
}

bool show_story(int n)
{
    {
        HelpTopicScope topic(HELP_READER);
        // Stories count from 1 and marks from 0, so story 1 uses high_water[0]. The window needs
        // the old mark, so it must open before mark_story_read overwrites it.
        reader_window = open_file_window(story_path(n), story_record(n).name, 1, 1, 12, 3,
                                         caller_record.high_water[n - 1], 15, 4);
    }
    if (reader_window == 0)
        return false;
    mark_story_read(n);
    return true;
}

void mark_story_read(int n)
{
    look_at_index();
    const int lines = story_record(n).lines;
    // The field is unsigned: a count of -1 would be stored as 65535, so negative counts become 0.
    caller_record.high_water[n - 1] = static_cast<uint16_t>(lines > 0 ? lines : 0);
    if (!write_player(&caller_record))
        status_message("Can't update your user record!");
}

void check_high_water()
{
    bool changed = false;
    for (int n = 1; n <= MAX_STORIES; ++n) {
        // With 40 lines and a mark of 60 the mark drops to 0, not 40, and the whole story counts
        // as unseen; a mark equal to the length stays.
        if (story_record(n).lines < caller_record.high_water[n - 1]) {
            status_message("Resetting high water mark for story %d.", n);
            caller_record.high_water[n - 1] = 0;
            changed = true;
        }
    }
    if (changed)
        write_player(&caller_record);
}

void view_docs()
{
    int window;
    {
        HelpTopicScope topic(HELP_READER);
        window = open_file_window(game_path("QUILMOOT.DOC"),
                                  "QuilMoot Documentation -- Ctrl-Z for Help", 2, 1, 12, 3, 1, 15, 4);
    }
    if (window != 0)
        wk_listwndw_delete(window);
}
