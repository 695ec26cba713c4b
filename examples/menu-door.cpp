/*
 * menu-door.cpp - a small door in C++ on Jambkit: a popup menu, a display
 * file and the full-screen editor.
 *
 * The caller picks from a framed menu: read the bulletin (BULLETIN.ANS or
 * BULLETIN.ASC in the door's directory, whichever the caller's terminal
 * can show), write a note with the editor (kept in NOTES.TXT), or leave.
 *
 * Build against an installed kit:
 *   c++ menu-door.cpp -o menu-door $(pkg-config --cflags --libs jambkit)
 * Run it at the console with "./menu-door -local".
 */
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "jambkit.h"

namespace {

// The editor's window: the width decides how large its buffer must be.
// Column + width + 8 must stay within 80, row + rows + 4 within 22.
constexpr int NOTE_COLUMN = 3;
constexpr int NOTE_WIDTH = 66;
constexpr int NOTE_ROWS = 12;
constexpr size_t NOTE_BUFFER = 50 * (NOTE_WIDTH + 2) + 1;

enum Choice { READ_BULLETIN = 1, WRITE_NOTE = 2 };

void press_a_key()
{
    wk_printf("\r\n`bright green`Press any key`grey` to go back to the menu...");
    wk_get_key(1);
}

void show_bulletin()
{
    wk_clr_scr();
    // wk_send_file picks the extension and pauses at each screenful.
    if (!wk_send_file("BULLETIN")) {
        if (wk_control.error == 4)
            wk_printf("There is no bulletin today.\r\n");
        else
            return;  // the caller stopped it part way: straight back
    }
    press_a_key();
}

// The editor ends each line with "\n\r"; the file gets one line end each.
std::vector<std::string> lines_of(const char *text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char *p = text; *p; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (*p != '\r') {
            line += *p;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

void write_note()
{
    wk_clr_scr();
    std::vector<char> text(NOTE_BUFFER, '\0');
    if (!wk_fsedit(text.data(), "Write a note; Esc, then S to save", 4, NOTE_COLUMN, NOTE_WIDTH,
                   NOTE_ROWS, 15, 1)) {
        wk_clr_scr();
        if (wk_control.error == WK_ERR_NO_GRAPHICS)
            wk_printf("The editor needs an ANSI terminal.\r\n");
        else if (wk_control.error)
            wk_printf("The editor could not open (error %d).\r\n", wk_control.error);
        else
            wk_printf("Nothing was saved.\r\n");
        press_a_key();
        return;
    }
    const std::vector<std::string> lines = lines_of(text.data());
    std::ofstream notes("NOTES.TXT", std::ios::app);
    notes << "From " << wk_control.user_name << ":\n";
    for (const std::string &line : lines)
        notes << "  " << line << "\n";
    wk_clr_scr();
    if (notes.flush())
        wk_printf("Thank you: %d line%s kept.\r\n", static_cast<int>(lines.size()),
                  lines.size() == 1 ? "" : "s");
    else
        wk_printf("Sorry, the note could not be kept.\r\n");
    press_a_key();
}

int main_menu()
{
    wk_clr_scr();
    wk_printf("`bright white`Menu Door`grey`, for %s\r\n", wk_control.user_name);
    // "^" marks each item's hot key; arrows and Enter work as well.  With
    // flags 0 Escape does nothing here: WK_POPUP_ESCAPE would make it
    // cancel the menu with 0.
    return wk_popup_menu("Main Menu", "^Read the bulletin|^Write a note|^Quit", 25, 6, 1, 0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "-local") == 0)
        wk_control.force_local = 1;
    std::strcpy(wk_control.program_name, "Menu Door");
    wk_init();

    for (;;) {
        const int choice = main_menu();
        if (choice == READ_BULLETIN)
            show_bulletin();
        else if (choice == WRITE_NOTE)
            write_note();
        else
            break;  // Quit, or -1: no menu for a caller without ANSI or AVATAR
    }
    wk_clr_scr();
    wk_exit(0, 0);
    return 0;
}
