/*
 * drafts.h - entries kept when a session ends while they are written.
 *
 * A caller whose time runs out, who sits too long, hangs up or is hung up
 * by the sysop while the editor is open keeps what they had typed as a
 * draft for that story (or for "a story being started").  The draft is the
 * caller's alone: it is not in the story file, nobody else is offered it,
 * and no line of it is counted.  When the caller next adds to that story,
 * or starts a story, they may take it up or throw it away.
 *
 * One file per player and story, DRAFT<slot>.<story> in the game directory
 * (story 0: a story being started), replaced whole so that a crash leaves
 * the old draft or the new one.  Little-endian, packed:
 *
 *   offset  size  field
 *   0       8     magic "QMDRAFT1"
 *   8       2     story       16-bit: the story's number, 0 a story being started
 *   10      36    player      the player's name, NUL-terminated (checked on reading,
 *                             since a purged player's slot is given to another)
 *   46      31    title       the story's title when the draft was kept
 *   77      4     saved       32-bit signed calendar seconds
 *   81      2     length      16-bit: bytes of text that follow, at most 3,651
 *   83      length text       the editor's lines, each ended by "\n\r"
 */
#ifndef QUILMOOT_DRAFTS_H
#define QUILMOOT_DRAFTS_H

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int NEW_STORY_DRAFT = 0;
constexpr size_t DRAFT_HEADER_SIZE = 83;
constexpr size_t DRAFT_TEXT_LIMIT = 3651;

struct Draft {
    int story = NEW_STORY_DRAFT;
    std::string player;
    std::string title;
    int32_t saved = 0;
    std::string text;
};

// Byte form of a draft, and back; false for bytes that are no draft.
std::string pack_draft(const Draft &draft);
bool unpack_draft(const std::string &bytes, Draft *draft);

// Offers the caller's draft for story (NEW_STORY_DRAFT for a new one)
// before the editor opens: taken up, the editor starts with its text;
// thrown away, it is gone.
void offer_draft(int story);
// The editor opens for story with this title, writing into buffer: a
// session ending from now on keeps its text (keep_draft_at_exit).
void drafting_begins(int story, const char *title, const char *buffer);
// The editor closed: its text was saved or given up by the caller, so the
// story's draft is gone.  kept_text non-null: the save could not be
// written, and that text becomes the draft instead: true when it was kept.
bool drafting_ends(const char *kept_text);
// The editor did not run (it failed to start): any draft stays as it was.
void drafting_stops();
// Called as the session ends: keeps the open editor's text as a draft.
void keep_draft_at_exit();

#endif
