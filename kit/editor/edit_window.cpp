/*
 * edit_window.cpp - the full-screen editor: its window, the key loop and
 * menu mode, scrolling, dirty-range repainting, and wk_fsedit / wk_edredraw
 * of this instance.
 *
 * Output goes to a serial line, so only the dirty range of each line is
 * written, line numbers only after the top line changed or on a full
 * repaint, and cursor moves only when the local cursor stands elsewhere.
 */
#include "editor/edit_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "editor/editor_rip.h"
#include "editor/key_reader.h"
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"

namespace JK_EDITOR_NS {

namespace {

constexpr char BELL = 7;
constexpr int KEY_ENTER = 13;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_CTRL_Y = 25;
constexpr char MENU_TEXT[] = "(C)ontinue, (A)bort, (S)ave, (R)edraw";
constexpr int MENU_LENGTH = sizeof MENU_TEXT - 1;
// Shown on the prompt row, with the bell, when a key finds no room.
constexpr char FULL_TEXT[] = "The entry is full: no room for more text.";
constexpr int FULL_LENGTH = sizeof FULL_TEXT - 1;

EditWindow *open_window = nullptr;
// The text the next editor starts with (wk_fsedit_start_text).
std::string start_text;
// The top line at the last numbered repaint, shared by every editor.
int last_numbered_top = 0;

void ring(int times)
{
    for (int i = 0; i < times; ++i)
        wk_putch(BELL);
}

}  // namespace

EditWindow *open_editor()
{
    return open_window;
}

EditWindow::EditWindow(const char *title, int row, int column, int textRows, char foreColour,
                       char backColour)
    : FrameWin(row, column, textRows + 5, title, foreColour, backColour), width(72 - column),
      textRows(textRows)
{
    cursor->row = row + 3;
    cursor->column = column + 5;
    cursor->place();
    for (FSEditLine *&editLine : editLines) {
        editLine = new (std::nothrow) FSEditLine(this, width);
        if (!editLine)
            fatal_failure("Not enough memory creating text rows.");
    }
    drawFrame();
    cursor->place();
}

EditWindow::~EditWindow()
{
    for (FSEditLine *editLine : editLines)
        delete editLine;
}

bool EditWindow::mayLeave(int, int)
{
    return true;
}

FSEditLine *EditWindow::lineAfter(const FSEditLine *editLine) const
{
    for (int i = 0; i + 1 < LINE_COUNT; ++i)
        if (editLines[i] == editLine)
            return editLines[i + 1];
    return nullptr;
}

int EditWindow::lastVisibleLine() const
{
    return std::min(topLine + textRows - 1, LINE_COUNT);
}

void EditWindow::moveTo(int row, int column)
{
    if (wk_wherey() != row || wk_wherex() != column)
        text_gotoxy(row, column);
}

void EditWindow::drawInterior()
{
    clearRow(topRow + 2);
    repaintAll();
    clearRow(promptRow());
}

void EditWindow::repaintLine(FSEditLine &editLine, int row)
{
    if (editLine.isClean())
        return;
    if (rip_active())
        rip_repaint_line(*this, row, editLine.dirtyFrom,
                         editLine.text + std::min(editLine.dirtyFrom - 1, editLine.length()));
    moveTo(row, leftColumn + 4 + editLine.dirtyFrom);
    const int length = editLine.length();
    for (int p = editLine.dirtyFrom; p < editLine.dirtyTo; ++p) {
        if (p > length) {
            text_clreol();
            break;
        }
        text_putch(static_cast<unsigned char>(editLine.text[p - 1]));
    }
    editLine.markClean();
}

void EditWindow::refresh(bool force)
{
    const bool renumber = force || topLine != last_numbered_top;
    for (int n = topLine; n <= lastVisibleLine(); ++n) {
        if (renumber && (force || !line(n).isClean())) {
            char number[16];
            std::snprintf(number, sizeof number, " %2d> ", n);
            if (rip_active())
                rip_line_number(*this, rowOf(n), number);
            moveTo(rowOf(n), leftColumn);
            text_puts(number);
        }
    }
    for (int n = topLine; n <= lastVisibleLine(); ++n)
        repaintLine(line(n), rowOf(n));
    last_numbered_top = topLine;
    cursor->place();
}

void EditWindow::repaintAll()
{
    for (int n = topLine; n <= lastVisibleLine(); ++n)
        line(n).markWhollyDirty();
    refresh(true);
}

void EditWindow::goToLine(int number)
{
    if (number == currentLine())
        return;
    bool scrolled = false;
    if (number < topLine) {
        topLine = std::max(1, number - textRows + 1);
        scrolled = true;
    } else if (number > topLine + textRows - 1) {
        topLine = std::min(number - 1, LINE_COUNT - textRows + 1);
        scrolled = true;
    }
    cursor->row = number - topLine + topRow + 3;
    if (scrolled) {
        repaintAll();
        cursor->placeRow(cursor->row);
    }
}

void EditWindow::clampPosition()
{
    const int end = line(currentLine()).length() + 1;
    if (position() > end)
        setPosition(end);
}

bool EditWindow::laterLineHasContent() const
{
    for (int n = currentLine() + 1; n <= LINE_COUNT; ++n)
        if (line(n).hasContent())
            return true;
    return false;
}

bool EditWindow::startsWordAtWrap(char c) const
{
    const FSEditLine &here = line(currentLine());
    const FSEditLine *next = lineAfter(&here);
    const int n = here.length();
    return c != ' ' && !here.hardEnd && position() == n + 1 && (n == 0 || here.text[n - 1] == ' ') &&
           next && next->text[0] != '\0' && next->text[0] != ' ';
}

bool EditWindow::insertAtCursor(char c)
{
    const int current = currentLine();
    const FSEditLine::Insertion done = line(current).insertChar(c, position());
    if (!done.ok) {
        refuse(done.rang ? 2 : 1);
        return false;
    }
    if (done.linesDown > 0)
        goToLine(current + done.linesDown);
    setPosition(done.position);
    return true;
}

void EditWindow::typeCharacter(char c)
{
    if (!startsWordAtWrap(c)) {
        insertAtCursor(c);
        return;
    }
    // The cursor stands after the space this soft-wrapped line was broken
    // at, so c begins a word of its own between this line's last word and
    // the next line's first.  A space goes in first and c before it: the
    // line keeps a space at its end, and no later wrap can glue c's word
    // to the next line's.
    if (!insertAtCursor(' '))
        return;
    setPosition(position() - 1);
    const int spaceLine = currentLine();
    const int spaceAt = position();
    if (!insertAtCursor(c))
        line(spaceLine).deleteAt(spaceAt);  // no room for c: the space goes again
}

void EditWindow::refuse(int bells)
{
    ring(bells);
    wk_set_cursor(promptRow(), leftColumn + (width - FULL_LENGTH) / 2 + 4);
    wk_disp_str(FULL_TEXT);
    noticeShown = true;
}

void EditWindow::backspace()
{
    const int current = currentLine();
    const int p = position();
    if (p > 1) {
        setPosition(p - 1);
        line(current).deleteAt(p - 1);
        return;
    }
    if (current == 1)
        return;
    FSEditLine &previous = line(current - 1);
    goToLine(current - 1);
    setPosition(std::min(width, previous.length() + 1));
    previous.deleteAt(position());
}

void EditWindow::moveRight()
{
    const int current = currentLine();
    if (position() <= line(current).length()) {
        setPosition(position() + 1);
    } else if (current < LINE_COUNT && laterLineHasContent()) {
        goToLine(current + 1);
        setPosition(1);
    }
}

void EditWindow::pageDown()
{
    const int current = currentLine();
    if (current >= LINE_COUNT)
        return;
    const int limit = std::min(current + textRows, LINE_COUNT);
    int last = current;
    while (last < limit && line(last + 1).hasContent())
        ++last;
    if (last != current) {
        goToLine(last);
        clampPosition();
    }
}

// The menu line goes to a RIP caller as text as well: the carriage return
// first ends any RIP command line the caller's terminal may be reading.
void EditWindow::showMenu()
{
    if (rip_active())
        wk_disp("\r", 1, 0);  // to the caller only
    wk_set_cursor(promptRow(), leftColumn + (width - MENU_LENGTH) / 2 + 4);
    wk_disp_str(MENU_TEXT);
}

void EditWindow::editKey(int key)
{
    if (noticeShown) {
        clearRow(promptRow());
        noticeShown = false;
    }
    const int current = currentLine();
    switch (key) {
    case KEY_ENTER:
        // A split that would push text off line 50 is refused like Enter
        // on line 50 itself, so the caller learns the entry is full.
        if (current == LINE_COUNT || !line(current).splitAt(position())) {
            refuse(1);
        } else {
            goToLine(current + 1);
            setPosition(1);
        }
        break;
    case KEY_BACKSPACE:
        backspace();
        break;
    case KEY_DEL:
        line(current).deleteAt(position());
        break;
    case KEY_CTRL_Y:
        line(current).clear();
        clampPosition();
        break;
    case KEY_HOME:
        if (position() != 1)
            cursor->placeColumn(leftColumn + 5);
        break;
    case KEY_END:
        if (position() != line(current).length() + 1)
            cursor->placeColumn(leftColumn + 5 + line(current).length());
        break;
    case KEY_LEFT:
        if (position() > 1) {
            setPosition(position() - 1);
        } else if (current > 1) {
            goToLine(current - 1);
            setPosition(std::min(width, line(current - 1).length() + 1));
        }
        break;
    case KEY_RIGHT:
        moveRight();
        break;
    case KEY_UP:
        if (current > 1) {
            goToLine(current - 1);
            clampPosition();
        }
        break;
    case KEY_DOWN:
        if (current < LINE_COUNT && laterLineHasContent()) {
            goToLine(current + 1);
            clampPosition();
        }
        break;
    case KEY_PGUP:
        if (current > 1) {
            goToLine(textRows < current ? current - textRows : 1);
            clampPosition();
        }
        break;
    case KEY_PGDN:
        pageDown();
        break;
    default:
        if (key >= 32 && key <= 126)
            typeCharacter(static_cast<char>(key));
        break;  // Ins, Tab, function and control keys do nothing
    }
    refresh(false);
    if (rip_active())
        wk_set_cursor(cursor->row, cursor->column);
}

bool EditWindow::run(char *result, size_t resultSize)
{
    bool inMenu = false;
    for (;;) {
        const int key = read_editor_key();
        if (!inMenu) {
            if (key == KEY_ESCAPE) {
                showMenu();
                inMenu = true;
                continue;
            }
            // The text model's scratch texts are strings: memory running
            // out there ends the session like every other failure here.
            try {
                editKey(key);
            } catch (const std::bad_alloc &) {
                fatal_failure("Insufficient memory");
                return false;
            }
            continue;
        }
        switch (key) {
        case 'C': case 'c':  // continue
        case 'R': case 'r':  // redraw, then continue
            clearRow(promptRow());
            cursor->place();
            if (key == 'R' || key == 'r')
                repaintAll();
            inMenu = false;
            break;
        case 'S': case 's': {  // save
            std::string text;
            try {
                text = resultText();
            } catch (const std::bad_alloc &) {
                fatal_failure("Insufficient Memory");
                return false;
            }
            const size_t kept = std::min(text.size(), resultSize - 1);
            std::memcpy(result, text.data(), kept);
            result[kept] = '\0';
            return true;
        }
        case 'A': case 'a':  // abort
            return false;
        default:
            break;
        }
    }
}

std::string EditWindow::resultText() const
{
    std::string text;
    std::string scratch(width + 5, '\0');
    for (const FSEditLine *editLine : editLines) {
        const int n = std::snprintf(&scratch[0], scratch.size(), "%s\n\r", editLine->text);
        text.append(scratch.data(), std::min<size_t>(n, scratch.size() - 1));
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text + "\n\r";
}

void EditWindow::loadText(const std::string &text)
{
    size_t from = 0;
    for (FSEditLine *editLine : editLines) {
        if (from >= text.size())
            break;
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(from, end - from);
        from = end + 1;
        if (from < text.size() && text[from] == '\r')
            ++from;
        while (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        const size_t kept = std::min(piece.size(), static_cast<size_t>(editLine->capacity - 1));
        std::memcpy(editLine->text, piece.data(), kept);
        editLine->text[kept] = '\0';
        editLine->hardEnd = 1;
    }
    repaintAll();
    cursor->place();
}

void EditWindow::redraw()
{
    const int column = cursor->column;
    drawFrame();
    cursor->column = column;
    wk_set_cursor(cursor->row, cursor->column);
}

char wk_fsedit(char *text, const char *title, char row, char column, char width, char textRows,
               char foreColour, char backColour)
{
    if (!wk_control.user_ansi) {
        wk_control.error = WK_ERR_NO_GRAPHICS;
        return 0;
    }
    // A width or row count below 1 could not size the caller's buffer or
    // the window; they are refused with the other bad arguments.
    if (!title || !*title || column < 1 || column + width + 8 > 80 || row < 1 ||
        row + textRows + 4 > 22 || !text || width < 1 || textRows < 1) {
        wk_control.error = WK_ERR_PARAMETER;
        return 0;
    }
    text[0] = '\0';
    EditWindow *window =
        new (std::nothrow) EditWindow(title, row, column, textRows, foreColour, backColour);
    if (!window) {
        wk_control.error = WK_ERR_NO_MEMORY;
        return 0;
    }
    wk_control.error = WK_ERR_NONE;
    open_window = window;
    if (!start_text.empty()) {
        window->loadText(start_text);
        start_text.clear();
    }
    // The caller's buffer holds 50 lines of `width` characters and their
    // line ends; the text is never longer than that.
    const size_t bufferSize = static_cast<size_t>(EditWindow::LINE_COUNT) * (width + 2) + 1;
    const bool saved = window->run(text, bufferSize);
    // Closing the window draws, and drawing runs the kernel, which may end
    // the session: by then the editor counts as closed (its text, when
    // saved, is in the caller's buffer).
    open_window = nullptr;
    delete window;
    return saved ? 1 : 0;
}

bool wk_fsedit_text(char *text, size_t size)
{
    if (!open_window || !text || size == 0)
        return false;
    const std::string now = open_window->resultText();
    const size_t kept = std::min(now.size(), size - 1);
    std::memcpy(text, now.data(), kept);
    text[kept] = '\0';
    return true;
}

void wk_fsedit_start_text(const char *text)
{
    start_text = text ? text : "";
}

bool wk_edredraw()
{
    if (!open_window) {
        wk_control.error = WK_ERR_PARAMETER;
        return false;
    }
    open_window->redraw();
    return true;
}

}  // namespace JK_EDITOR_NS
