/*
 * menu.cpp - the main menu.
 */
#include "menu.h"

#include <cstring>

#include "door.h"
#include "door_menu.h"
#include "help.h"
#include "jambkit.h"
#include "rip/rip.h"
#include "status_window.h"
#include "stories.h"
#include "sysop_menu.h"
#include "writing.h"

namespace {

constexpr char NORMAL_ITEMS[] =
    "^Read An Entry|^Add to an Entry|Make a ^New Entry|^View Docs|^Quit the Door";
constexpr char SYSOP_ITEMS[] =
    "^Read An Entry|^Add to an Entry|Make a ^New Entry|^View Docs|^Sysop Options|^Quit the Door";

// RIP callers get a help button with the main menu and after every menu
// killed its fields: a mouse region that sends Ctrl-Z, its scene closed so
// that it works in the windows that follow a menu too.
void send_help_button()
{
    rip_mouse_region(200, 288, 440, 320, true, false, "^Z");
    rip_no_more();
}

// The key of the caller's choice in the main menu; 0 for none.
char main_menu_choice()
{
    look_at_index();  // the index must be usable before the menu shows
    const char *keys = main_menu_keys(sysop_mode);
    const int r = door_menu("Main Menu", main_menu_items(sysop_mode), 50, 1, 1, 0);
    if (r == -1) {
        log_line("The main menu could not be shown (error %d)", static_cast<int>(wk_control.error));
        return 'Q';
    }
    if (r < 1 || r > static_cast<int>(strlen(keys)))
        return 0;
    return keys[r - 1];
}

}  // namespace

const char *main_menu_items(bool sysop) { return sysop ? SYSOP_ITEMS : NORMAL_ITEMS; }
const char *main_menu_keys(bool sysop) { return sysop ? "RANVSQ" : "RANVQ"; }

void main_menu()
{
    HelpTopicScope topic(HELP_MAIN_MENU);
    wk_clr_scr();
    wk_send_file(game_path("QUILMENU"));
    if (wk_control.user_rip) {
        rip_set_after_reset(send_help_button);
        send_help_button();
        rip_text_style(0, 0, 1);
    }
    draw_status_window();
    for (;;) {
        // What the caller is doing, for the sysop's list of nodes.
        wk_set_activity("At the Main Menu");
        status_show_again();  // the windows of the last choice are gone
        const char choice = main_menu_choice();
        switch (choice) {
        case 'A': wk_set_activity("Adding to a story"); add_entry(); break;
        case 'N': wk_set_activity("Starting a story"); start_story(); break;
        case 'R': wk_set_activity("Reading a story"); read_story(); break;
        case 'S': wk_set_activity("In the sysop menu"); sysop_menu(); break;
        case 'V': wk_set_activity("Reading the documentation"); view_docs(); break;
        case 'Q': wk_set_activity("Leaving the door"); return;
        default: break;
        }
    }
}
