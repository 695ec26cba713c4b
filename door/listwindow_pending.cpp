/*
 * listwindow_pending.cpp - PLACEHOLDER until the door's instance of the
 * editor and list windows lands.
 *
 * A list window is "made" (slot 1) for a file that can be opened, without
 * drawing it; the caller pages nothing.  The editor is a bare line reader
 * that takes the real editor's simplest keys: printable characters, Enter
 * for a new line, Backspace, and Escape followed by S (save) or A (abort).
 * Tests and black-box scenarios that type only these keys behave the same
 * with the real editor.
 */
#include "listwindow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "jambkit.h"

namespace door_ui {

namespace {
constexpr int EDITOR_LINES = 50;
constexpr int ESCAPE = 27;
}  // namespace

int wk_create_listwndw(const char *fileName, const char *, char, char, char, int, int, char, char)
{
    FILE *file = fileName ? fopen(fileName, "rb") : nullptr;
    if (!file) {
        wk_control.error = WK_ERR_FILE;
        return 0;
    }
    fclose(file);
    wk_control.error = WK_ERR_NONE;
    return 1;
}

bool wk_listwndw_focus(int slot) { return slot == 1; }
void wk_listwndw_delete(int) {}
bool wk_edredraw() { return true; }

char wk_fsedit(char *text, const char *, char, char, char width, char, char, char)
{
    std::string result, line;
    int lines = 0;
    wk_control.error = WK_ERR_NONE;
    for (;;) {
        const unsigned char key = wk_get_key(1);
        if (key == ESCAPE) {
            const unsigned char command = wk_get_key(1) | 0x20;
            if (command == 'a')
                return 0;
            if (command != 's')
                continue;
            if (!line.empty() || lines == 0)
                result += line + "\n\r";
            strcpy(text, result.c_str());
            return 1;
        }
        if (key == '\r' && lines < EDITOR_LINES - 1) {
            result += line + "\n\r";
            line.clear();
            ++lines;
        } else if (key == '\b' && !line.empty()) {
            line.pop_back();
        } else if (key >= 32 && key < 127 && static_cast<int>(line.size()) < width) {
            line += static_cast<char>(key);
        }
    }
}

wk_window *wk_window_create(int left, int top, int right, int bottom, const char *title,
                            int border_colour, int title_colour, int inside_colour)
{
    return ::wk_window_create(left, top, right, bottom, title, border_colour, title_colour,
                              inside_colour);
}

int wk_window_remove(wk_window *window) { return ::wk_window_remove(window); }

}  // namespace door_ui
