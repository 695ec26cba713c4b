/*
 * hooks.cpp - the door's answers to kit events: the key hook (Ctrl-Z help
 * and the Tab switch between the editor and the story's reader) and the
 * saving and restoring of the caller's screen around a sysop chat.
 */
#include "hooks.h"

#include <cstring>

#include "help.h"
#include "jambkit.h"
#include "jambkit/editor.h"
#include "menu.h"
#include "rip/rip.h"
#include "writing.h"

namespace {

constexpr unsigned char CTRL_Z = 26;
constexpr unsigned char TAB = 9;
// The chat saves the rows above the status line.
constexpr int CHAT_LAST_ROW = 23;

bool in_help = false;
bool switched_to_reader = false;

struct ChatState {
    void *saved = nullptr;
    int attribute = 0;
    int column = 1;
    int row = 1;
    bool was_blanked = false;
} chat;

// The editor's Escape menu is on screen: the editor waits for its letter.
// Repainting the editor would wipe the menu line while the editor still
// waits, so Tab leaves the editor alone until the menu is answered.
bool editor_menu_open()
{
    static const char MENU[] = "(C)ontinue, (A)bort, (S)ave, (R)edraw";
    unsigned char cells[160];
    if (!phys_gettext(1, EDITOR_MENU_ROW, 80, EDITOR_MENU_ROW, cells))
        return false;
    char row[81];
    for (int i = 0; i < 80; ++i)
        row[i] = static_cast<char>(cells[2 * i]);
    row[80] = '\0';
    return strstr(row, MENU) != nullptr;
}

// Tab in the editor: the caller scrolls the story, then comes back.
void switch_to_reader()
{
    help_topic = HELP_READER;
    switched_to_reader = true;
    wk_clear_keybuffer();
    wk_listwndw_focus(reader_window);
    help_topic = HELP_EDITOR;
    switched_to_reader = false;
    wk_edredraw();
}

}  // namespace

unsigned char door_key_hook(unsigned char key)
{
    if (key == CTRL_Z && !in_help) {
        in_help = true;
        show_help();
        in_help = false;
    } else if (key == TAB && !in_help) {
        if (help_topic == HELP_EDITOR && reader_window != 0 && !editor_menu_open()) {
            switch_to_reader();
        } else if (help_topic == HELP_READER && switched_to_reader) {
            // "Q" leaves the reader and so goes back to the editor.
            wk_clear_keybuffer();
            wk_stuff_keyboard('Q');
        }
    }
    return 0;  // never consumed: the kit passes every key on
}

void door_chat_start()
{
    // A second start keeps the screen saved by the first, and with it the
    // cursor and colour that belong to that screen.
    if (chat.saved != nullptr) {
        wk_printf("\n\r\aCan't save screen!  Buffer is in use!");
        return;
    }
    chat.attribute = wk_get_attrib();
    chat.column = wk_wherex();
    chat.row = wk_wherey();
    rip_save_area(1, 1, 80, CHAT_LAST_ROW, &chat.saved);
    chat.was_blanked = wk_control.display_blanked != 0;
    if (chat.was_blanked)
        wk_restore_display();
    wk_clr_scr();
}

void door_chat_end()
{
    if (chat.saved == nullptr) {
        wk_printf("\n\r\aError:  unable to restore screen!");
        return;
    }
    if (chat.was_blanked && wk_control.baud != 0)
        wk_blank_display("Game in Secure Mode");
    rip_restore_area(1, 1, 80, CHAT_LAST_ROW, chat.saved);
    chat.saved = nullptr;
    wk_clear_keybuffer();
    wk_set_attrib(chat.attribute);
    wk_set_cursor(chat.row, chat.column);
}
