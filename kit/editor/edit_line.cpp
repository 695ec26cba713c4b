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
    for (int i = std::min(limit, length) - 1; i >= 0; --i)
        if (text[i] == ' ')
            return i + 1;
    return 0;
}

}  // namespace

FSEditLine::FSEditLine(EditWindow *owner, int capacity)
    : capacity(capacity), owner(owner), dirtyFrom(1), dirtyTo(capacity)
{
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

void FSEditLine::markDirty(int from, int to)
{
    from = std::max(from, 1);
    if (isClean()) {
        dirtyFrom = from;
        dirtyTo = to;
        return;
    }
    dirtyFrom = std::min(dirtyFrom, from);
    dirtyTo = std::max(dirtyTo, to);
}

FSEditLine *FSEditLine::successor() const
{
    return owner->lineAfter(this);
}

void FSEditLine::setText(const std::string &value)
{
    const size_t kept = std::min(value.size(), static_cast<size_t>(capacity));
    std::memcpy(text, value.data(), kept);
    text[kept] = '\0';
}

int FSEditLine::breakPoint() const
{
    const int kept = after_last_space(text, length(), capacity - 2);
    return kept ? kept : capacity - 2;
}

bool FSEditLine::pushDown(const std::string &tail)
{
    FSEditLine *next = successor();
    return next && next->insertAtStart(tail, hardEnd != 0);
}

bool FSEditLine::insertAtStart(const std::string &t, bool asNewLine)
{
    markWhollyDirty();
    if (asNewLine) {
        if (!successor())
            return t.empty();  // nothing can go below the last line
        if (hasContent() && !pushDown(text))
            return false;
        setText(t);
        hardEnd = 1;
        return true;
    }
    const int n = length();
    const int added = static_cast<int>(t.size());
    if (n + added < capacity) {
        setText(t + text);
        return true;
    }
    const int kept = after_last_space(text, n, capacity - added - 2);
    if (!successor() || !pushDown(text + kept))
        return false;
    setText(t + std::string(text, kept));
    hardEnd = 0;
    return true;
}

bool FSEditLine::takeWords(int room, std::string *piece, bool *hardEndMoves)
{
    const int n = length();
    const bool hadHardEnd = hardEnd != 0;
    *hardEndMoves = false;
    if (n > room) {
        piece->assign(text, after_last_space(text, n, std::min(n, room - 1)));
    } else {
        piece->assign(text);
        *hardEndMoves = hadHardEnd;
        hardEnd = 0;
    }
    if (piece->empty() && !hadHardEnd)
        return false;
    std::memmove(text, text + piece->size(), n - piece->size() + 1);
    if (!hardEnd && length() < capacity)
        pullWords(capacity - length());
    markWhollyDirty();
    return !piece->empty() || *hardEndMoves;
}

bool FSEditLine::pullWords(int room)
{
    FSEditLine *next = successor();
    if (!next)
        return false;
    std::string piece;
    bool hardEndMoves = false;
    const bool moved = next->takeWords(room, &piece, &hardEndMoves);
    setText(text + piece);
    if (hardEndMoves)
        hardEnd = 1;
    return moved;
}

FSEditLine::Insertion FSEditLine::insertChar(char c, int position)
{
    const int n = length();
    const bool full = n >= capacity - 1;
    position = std::min(std::max(position, 1), n + 1);
    if (!full) {
        std::memmove(text + position, text + position - 1, n - position + 2);
        text[position - 1] = c;
        if (position == n + 1)
            markDirty(position, position + 1);
        else
            markDirty(position, std::max(n + 2, position + 1));
        return {true, false, 0, position + 1};
    }
    const int kept = breakPoint();
    if (position == n + 1) {
        // Full at the end: the last word goes down and c follows it there.
        if (!successor() || !pushDown(text + kept))
            return {false, false, 0, position};
        hardEnd = 0;
        text[kept] = '\0';
        markWhollyDirty();
        Insertion below = successor()->insertChar(c, n - kept + 1);
        below.linesDown += 1;
        return below;
    }
    // Full, inside the line: the tail goes down, with c when c falls in it.
    const bool inKeptPart = position - 1 < kept;
    std::string tail(text + kept);
    if (!inKeptPart)
        tail.insert(tail.begin() + (position - 1 - kept), c);
    if (!successor() || !pushDown(tail))
        return {false, true, 0, position};
    hardEnd = 0;
    text[kept] = '\0';
    markDirty(kept - 1, capacity + 1);
    if (inKeptPart)
        return insertChar(c, position);
    return {true, false, 1, position - kept + 1};
}

bool FSEditLine::splitAt(int position)
{
    const int n = length();
    markDirty(position, capacity + 1);
    if (position > n) {
        if (!hardEnd) {
            hardEnd = 1;
            return true;
        }
        FSEditLine *next = successor();
        return next && next->insertAtStart("", true);
    }
    position = std::max(position, 1);
    if (!pushDown(text + position - 1))
        return false;
    text[position - 1] = '\0';
    hardEnd = 1;
    return true;
}

void FSEditLine::deleteAt(int position)
{
    const int n = length();
    if (position >= 1 && position <= n) {
        std::memmove(text + position - 1, text + position, n - position + 1);
        markDirty(position - 1, capacity + 1);
    } else if (hardEnd) {
        if (position == n + 1) {
            hardEnd = 0;
            pullWords(capacity - n - 1);
            markDirty(n, capacity + 1);
        }
        return;
    }
    if (!hardEnd && pullWords(capacity - n - 1))
        markDirty(position, capacity + 1);
}

void FSEditLine::clear()
{
    markWhollyDirty();
    text[0] = '\0';
    hardEnd = 0;
    pullWords(capacity);
}

}  // namespace wk
