/*
 * edit_line.cpp - the editor's text model: word wrap on insertion, pushing
 * text down into the following lines and pulling words back up.
 */
#include "editor/edit_line.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/edit_window.h"
#include "editor/frame_window.h"

namespace wk {

namespace {

// Characters kept when a text is broken after its last space among the
// first `limit` characters; 0 when there is no such space.
int after_last_space(const char *text, int length, int limit)
{
    // The space stays with the upper part: "one two three" with limit 8 gives 8, leaving "three"
    // to move.
    for (int i = std::min(limit, length) - 1; i >= 0; --i)
        if (text[i] == ' ')
            return i + 1;
    return 0;
}

}  // namespace

FSEditLine::FSEditLine(EditWindow *owner, int capacity)
    : capacity(capacity), owner(owner), dirty_from(1), dirty_to(capacity)
{
    // The extra byte holds the terminator, and the zeroed array makes the line start as an empty
    // string.
    text = new (std::nothrow) char[capacity + 1]();
    if (!text)
        fatal_failure("Insufficient Memory creating text row.");
}

FSEditLine::~FSEditLine()
{
    delete[] text;
}

int FSEditLine::length() const
{
    return static_cast<int>(std::strlen(text));
}

void FSEditLine::mark_dirty(int from, int to)
{
    from = std::max(from, 1);
    // A clean line's old range means nothing, so it is replaced; otherwise the range grows to
    // cover both. Columns count from 1.
    if (is_clean()) {
        dirty_from = from;
        dirty_to = to;
        return;
    }
    dirty_from = std::min(dirty_from, from);
    dirty_to = std::max(dirty_to, to);
}

FSEditLine *FSEditLine::successor() const
{
    return owner->line_after(this);
}

void FSEditLine::set_text(const std::string &value)
{
    // Text beyond the capacity is dropped. Marking the line dirty and setting hard_end are left to
    // the callers.
    const size_t kept = std::min(value.size(), static_cast<size_t>(capacity));
    std::memcpy(text, value.data(), kept);
    text[kept] = '\0';
}

int FSEditLine::break_point() const
{
    // At most capacity - 2 characters stay, so a full line gives up at least one character and
    // then has room for an inserted one. A word without a usable space is cut there.
    const int kept = after_last_space(text, length(), capacity - 2);
    return kept ? kept : capacity - 2;
}

bool FSEditLine::push_down(const std::string &tail)
{
    FSEditLine *next = successor();
    // After a hard end the next line starts a separate paragraph, so the tail becomes a line of
    // its own instead of joining that text.
    return next && next->insert_at_start(tail, hard_end != 0);
}

bool FSEditLine::insert_at_start(const std::string &t, bool as_new_line)
{
    mark_wholly_dirty();
    if (as_new_line) {
        if (!successor())
            return t.empty();  // nothing can go below the last line
        // The old text goes down before it is overwritten. Each line changes its text only after
        // the push below it succeeded, so a push that fails at the bottom loses nothing.
        if (has_content() && !push_down(text))
            return false;
        set_text(t);
        hard_end = 1;
        return true;
    }
    const int n = length();
    const int added = static_cast<int>(t.size());
    if (n + added < capacity) {
        set_text(t + text);
        return true;
    }
    // Keeps the words that still fit behind t. With capacity 20, t "quick " and text "brown fox
    // jumps", the limit is 12: "brown fox " stays and "jumps" goes down. With no fitting word the
    // whole text moves.
    const int kept = after_last_space(text, n, capacity - added - 2);
    if (!successor() || !push_down(text + kept))
        return false;
    set_text(t + std::string(text, kept));
    // The paragraph now continues below; push_down has already passed a hard end on with the tail.
    hard_end = 0;
    return true;
}

// Gives the line above as many whole words as fit in room, or the whole text together with its
// hard end, then refills itself from below.
bool FSEditLine::take_words(int room, std::string *piece, bool *hard_end_moves)
{
    const int n = length();
    const bool had_hard_end = hard_end != 0;
    *hard_end_moves = false;
    if (n > room) {
        piece->assign(text, after_last_space(text, n, std::min(n, room - 1)));
    } else {
        piece->assign(text);
        *hard_end_moves = had_hard_end;
        hard_end = 0;
    }
    if (piece->empty() && !had_hard_end)
        return false;
    // The count includes the terminator.
    std::memmove(text, text + piece->size(), n - piece->size() + 1);
    // The refill repeats line by line. It stops at a hard end, beyond which the text is another
    // paragraph; a line that gave its hard end away is open to the next one.
    if (!hard_end && length() < capacity)
        pull_words(capacity - length());
    mark_wholly_dirty();
    return !piece->empty() || *hard_end_moves;
}

// Callers use this only when this line has no hard end, since it would otherwise join two
// paragraphs. They also mark this line dirty.
bool FSEditLine::pull_words(int room)
{
    FSEditLine *next = successor();
    if (!next)
        return false;
    std::string piece;
    bool hard_end_moves = false;
    const bool moved = next->take_words(room, &piece, &hard_end_moves);
    set_text(text + piece);
    if (hard_end_moves)
        hard_end = 1;
    return moved;
}

FSEditLine::Insertion FSEditLine::insert_char(char c, int position)
{
    const int n = length();
    // Typing fills a line to at most capacity - 1 characters.
    const bool full = n >= capacity - 1;
    position = std::min(std::max(position, 1), n + 1);
    if (!full) {
        std::memmove(text + position, text + position - 1, n - position + 2);
        text[position - 1] = c;
        if (position == n + 1)
            mark_dirty(position, position + 1);
        else
            mark_dirty(position, std::max(n + 2, position + 1));
        return {true, false, 0, position + 1};
    }
    const int kept = break_point();
    if (position == n + 1) {
        // Full at the end: the last word goes down and c follows it there.
        if (!successor() || !push_down(text + kept))
            return {false, false, 0, position};
        hard_end = 0;
        text[kept] = '\0';
        mark_wholly_dirty();
        // The moved word now fills the first n - kept columns below, so c belongs right after it.
        // That line may be full too and wrap again, which lines_down adds up.
        Insertion below = successor()->insert_char(c, n - kept + 1);
        below.lines_down += 1;
        return below;
    }
    // Full, inside the line: the tail goes down, with c when c falls in it.
    const bool in_kept_part = position - 1 < kept;
    // The tail is copied and pushed before this line is cut, so a failed push leaves the text
    // whole.
    std::string tail(text + kept);
    if (!in_kept_part)
        tail.insert(tail.begin() + (position - 1 - kept), c);
    if (!successor() || !push_down(tail))
        return {false, true, 0, position};
    hard_end = 0;
    text[kept] = '\0';
    mark_dirty(kept - 1, capacity + 1);
    // The shortened line is no longer full, so this second call takes the simple path.
    if (in_kept_part)
        return insert_char(c, position);
    // With kept 13 and position 17, c lands in column 4 of the next line and the cursor in column
    // 5.
    return {true, false, 1, position - kept + 1};
}

bool FSEditLine::split_at(int position)
{
    const int n = length();
    mark_dirty(position, capacity + 1);
    if (position > n) {
        // Past the text, a soft line only needs its hard end set; a line that has one gets an
        // empty line inserted below.
        if (!hard_end) {
            hard_end = 1;
            return true;
        }
        FSEditLine *next = successor();
        return next && next->insert_at_start("", true);
    }
    position = std::max(position, 1);
    // Splitting "hello world" at 7 sends "world" down. This line's old hard end must still be set
    // here, as push_down reads it.
    if (!push_down(text + position - 1))
        return false;
    text[position - 1] = '\0';
    hard_end = 1;
    return true;
}

void FSEditLine::delete_at(int position)
{
    const int n = length();
    if (position >= 1 && position <= n) {
        std::memmove(text + position - 1, text + position, n - position + 1);
        mark_dirty(position - 1, capacity + 1);
    } else if (hard_end) {
        // Deleting just behind the text removes the hard end and joins the next line; farther
        // right nothing happens.
        if (position == n + 1) {
            hard_end = 0;
            pull_words(capacity - n - 1);
            mark_dirty(n, capacity + 1);
        }
        return;
    }
    // n is the length before the deletion, so the pulled words leave the line below its capacity.
    if (!hard_end && pull_words(capacity - n - 1))
        mark_dirty(position, capacity + 1);
}

void FSEditLine::clear()
{
    mark_wholly_dirty();
    text[0] = '\0';
    // Clearing the hard end first lets the whole next line, with its own hard end, move up, and
    // the lines below close the gap.
    hard_end = 0;
    pull_words(capacity);
}

}  // namespace wk
