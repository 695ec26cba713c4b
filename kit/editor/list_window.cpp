/*
 * list_window.cpp - list windows: ListWindow, its paging loop and prompts,
 * the 25 window slots, and the list-window entry points.
 */
#include "editor/list_window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/painter.h"
#include "editor/key_reader.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"

namespace wk {

namespace {

constexpr char PROMPT_BEGINNING[] = "(Beginning of File) - (C)ontinue, (Q)uit";
constexpr char PROMPT_PAUSED[] = "(Paused) - (C)ontinue, (P)revious, (Q)uit";
constexpr char PROMPT_NO_TEXT[] = "(No Text) - (Q)uit";
constexpr char PROMPT_END_ONLY_PAGE[] = "(End of File) - (Q)uit";
constexpr char PROMPT_END[] = "(End of File) - (P)revious, (Q)uit";

ListWindow *slots[ListWindow::SLOT_COUNT] = {};
// The prompt on screen last, shared by every list window.
const char *last_prompt = nullptr;

bool slot_in_range(int slot)
{
    return slot >= 1 && slot <= ListWindow::SLOT_COUNT;
}

}  // namespace

ListWindow::ListWindow(const char *fileName, int row, int column, const char *titleText,
                       int textRows, int indent, int startLine, char foreColour,
                       char backColour)
    : FrameWin(row, column, textRows + 5, titleText ? titleText : fileName, foreColour,
               backColour),
      lastShown(startLine), textRows(textRows), indent(indent)
{
    textFile = new (std::nothrow) TextFile(fileName, textRows, startLine);
    if (!textFile)
        fatal_failure("Insufficient memory reading file");
    drawFrame();
    cursor->row = topRow + 2;
    cursor->column = leftColumn;
    cursor->place();
}

ListWindow::~ListWindow()
{
    delete textFile;
}

void ListWindow::drawInterior()
{
    if (painter_draws_graphics())
        paint_list_interior(*this, textRows);
    clearRow(topRow + 2);
    const int lastLine = textFile ? textFile->lastLine : 0;
    const int first = std::max(1, lastLine - textRows + 1);
    const int column = indent > 0 ? leftColumn + indent : leftColumn;
    for (int i = 0; i < textRows; ++i) {
        const int row = topRow + 3 + i;
        clearRow(row);
        const char *text = nullptr;
        if (!textFile || !textFile->getLine(first + i, &text))
            continue;
        if (column != leftColumn)
            text_gotoxy(row, column);
        // Through the colour scan, so colour names in the file take effect.
        text_list_line(*this, indent, row, text);
    }
    lastShown = lastLine;
}

const char *ListWindow::choosePrompt() const
{
    const TextFile &f = *textFile;
    if (!f.atEnd)
        return f.firstLine == 1 ? PROMPT_BEGINNING : PROMPT_PAUSED;
    if (f.lastLine == 0)
        return PROMPT_NO_TEXT;
    return f.firstLine == 1 ? PROMPT_END_ONLY_PAGE : PROMPT_END;
}

void ListWindow::showPrompt(bool force)
{
    const char *prompt = choosePrompt();
    if (prompt == last_prompt && !force)
        return;
    clearRow(promptRow());
    const int length = static_cast<int>(std::strlen(prompt));
    const int column = leftColumn - 1 + (80 - leftColumn - length) / 2;
    if (painter_draws_graphics())
        paint_list_prompt(*this, promptRow(), prompt);
    text_gotoxy(promptRow(), std::max(1, column));
    text_puts(prompt);
    last_prompt = prompt;
}

void ListWindow::run()
{
    if (!textFile)
        return;
    showPrompt(true);
    for (;;) {
        switch (read_editor_key()) {
        case 'C': case 'c': case 13: case ' ': case KEY_DOWN:  // forward
            if (!textFile->atEnd && textFile->nextPage())
                drawInterior();
            break;
        case 'P': case 'p': case KEY_UP:  // back
            if (textFile->firstLine != 1 && textFile->previousPage())
                drawInterior();
            break;
        case 'Q': case 'q':
            clearRow(promptRow());
            return;
        default:
            break;
        }
        showPrompt(false);
    }
}

int wk_create_listwndw(const char *fileName, const char *title, char row, char column,
                       char textRows, int indent, int startLine, char foreColour,
                       char backColour)
{
    if (!wk_control.user_ansi) {
        wk_control.error = WK_ERR_NO_GRAPHICS;
        return 0;
    }
    // A window needs at least one text row to page through.
    if (column < 1 || column > 78 || row < 1 || row + textRows > 20 || !fileName ||
        !*fileName || textRows < 1) {
        wk_control.error = WK_ERR_PARAMETER;
        return 0;
    }
    ListWindow **slot = std::find(slots, slots + ListWindow::SLOT_COUNT, nullptr);
    if (slot == slots + ListWindow::SLOT_COUNT) {
        wk_control.error = WK_ERR_NO_MEMORY;
        return 0;
    }
    *slot = new (std::nothrow) ListWindow(fileName, row, column, title, textRows, indent,
                                          startLine, foreColour, backColour);
    if (!*slot) {
        wk_control.error = WK_ERR_NO_MEMORY;
        return 0;
    }
    wk_control.error = WK_ERR_NONE;
    (*slot)->run();
    return static_cast<int>(slot - slots) + 1;
}

bool wk_listwndw_focus(int slot)
{
    if (!slot_in_range(slot)) {
        wk_control.error = WK_ERR_PARAMETER;
        return false;
    }
    ListWindow *window = slots[slot - 1];
    if (!window) {
        wk_control.error = WK_ERR_NO_MEMORY;
        return false;
    }
    window->drawFrame();
    wk_clear_keybuffer();
    window->run();
    return true;
}

void wk_listwndw_delete(int slot)
{
    if (!slot_in_range(slot) || !slots[slot - 1])
        return;
    delete slots[slot - 1];
    slots[slot - 1] = nullptr;
}

}  // namespace wk
