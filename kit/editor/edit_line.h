/*
 * edit_line.h - one line of the full-screen editor and the text model
 * that moves words between lines (internal).
 *
 * Positions are 1-based; position length + 1 is just after the last
 * character.  A line holds at most `capacity` characters: typing fills it to
 * capacity - 1, pulling words up can fill it to capacity.  Words are
 * separated by spaces, and a soft-wrapped line keeps the space it was broken
 * at.  hard_end marks the end of a paragraph; without it the text goes on in
 * the next line (the successor; the last line has none).
 *
 * [dirty_from, dirty_to) is the range of positions the screen lacks; equal
 * values mean the line is clean.
 */
#ifndef JAMBKIT_EDITOR_EDIT_LINE_H
#define JAMBKIT_EDITOR_EDIT_LINE_H

#include <string>

namespace wk {

class EditWindow;

class FSEditLine {
public:
    // What an insertion did: where the cursor goes (lines further down and
    // the position there), and whether the text model already rang a bell.
    struct Insertion {
        bool ok;
        bool rang;
        int lines_down;
        int position;
    };

    FSEditLine(EditWindow *owner, int capacity);
    ~FSEditLine();
    FSEditLine(const FSEditLine &) = delete;
    FSEditLine &operator=(const FSEditLine &) = delete;

    int length() const;
    // Text or a hard end: the line takes part in the document.
    bool has_content() const { return text[0] != '\0' || hard_end; }
    bool is_clean() const { return dirty_from == dirty_to; }
    void mark_dirty(int from, int to);
    void mark_wholly_dirty() { mark_dirty(1, capacity + 1); }
    void mark_clean() { dirty_from = dirty_to = 1; }
    FSEditLine *successor() const;

    // Where a full line is broken: the number of characters it keeps.
    int break_point() const;
    // Puts t in front of the line (or as a line of its own), pushing text
    // down as needed; false when text would fall off the last line.
    bool insert_at_start(const std::string &t, bool as_new_line);
    // Gives a predecessor with `room` free places the words it can take.
    bool take_words(int room, std::string *piece, bool *hard_end_moves);
    // Appends the words the successor gives for `room` free places.
    bool pull_words(int room);

    Insertion insert_char(char c, int position);
    bool split_at(int position);
    void delete_at(int position);
    // Empties the line and moves the text below it up one line.
    void clear();

    char *text = nullptr;
    int capacity;
    EditWindow *owner;
    int dirty_from;
    int dirty_to;
    char hard_end = 0;

private:
    void set_text(const std::string &value);
    // The line's tail goes down: as a line of its own when this line ends
    // a paragraph, else in front of the successor.
    bool push_down(const std::string &tail);
};

}  // namespace wk

#endif
