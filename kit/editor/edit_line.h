/*
 * edit_line.h - one line of the full-screen editor and the text model
 * that moves words between lines (internal).
 *
 * Positions are 1-based; position length + 1 is just after the last
 * character.  A line holds at most `capacity` characters: typing fills it to
 * capacity - 1, pulling words up can fill it to capacity.  Words are
 * separated by spaces, and a soft-wrapped line keeps the space it was broken
 * at.  hardEnd marks the end of a paragraph; without it the text goes on in
 * the next line (the successor; the last line has none).
 *
 * [dirtyFrom, dirtyTo) is the range of positions the screen lacks; equal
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
        int linesDown;
        int position;
    };

    FSEditLine(EditWindow *owner, int capacity);
    ~FSEditLine();
    FSEditLine(const FSEditLine &) = delete;
    FSEditLine &operator=(const FSEditLine &) = delete;

    int length() const;
    // Text or a hard end: the line takes part in the document.
    bool hasContent() const { return text[0] != '\0' || hardEnd; }
    bool isClean() const { return dirtyFrom == dirtyTo; }
    void markDirty(int from, int to);
    void markWhollyDirty() { markDirty(1, capacity + 1); }
    void markClean() { dirtyFrom = dirtyTo = 1; }
    FSEditLine *successor() const;

    // Where a full line is broken: the number of characters it keeps.
    int breakPoint() const;
    // Puts t in front of the line (or as a line of its own), pushing text
    // down as needed; false when text would fall off the last line.
    bool insertAtStart(const std::string &t, bool asNewLine);
    // Gives a predecessor with `room` free places the words it can take.
    bool takeWords(int room, std::string *piece, bool *hardEndMoves);
    // Appends the words the successor gives for `room` free places.
    bool pullWords(int room);

    Insertion insertChar(char c, int position);
    bool splitAt(int position);
    void deleteAt(int position);
    // Empties the line and moves the text below it up one line.
    void clear();

    char *text = nullptr;
    int capacity;
    EditWindow *owner;
    int dirtyFrom;
    int dirtyTo;
    char hardEnd = 0;

private:
    void setText(const std::string &value);
    // The line's tail goes down: as a line of its own when this line ends
    // a paragraph, else in front of the successor.
    bool pushDown(const std::string &tail);
};

}  // namespace wk

#endif
