/*
 * menu.h - the door's menus, the story chooser and the reader.
 */
#ifndef QUILMOOT_MENU_H
#define QUILMOOT_MENU_H

#include <string>

struct PlayerRecord;

// Runs the main menu until the caller quits.
void main_menu();
// The main menu's items and their keys, with or without the sysop item.
const char *main_menu_items(bool sysop);
const char *main_menu_keys(bool sysop);

// --- the story chooser ---
constexpr int CHOOSER_PAGE = 10;

// One page of the chooser, starting at a story position (0-based).
struct ChooserPage {
    std::string items;              // the popup menu's item text
    int listed = 0;                 // stories listed, at most ten
    int positions[CHOOSER_PAGE]{};  // story position of each listed item
    int last = -1;                  // position of the last listed story
    bool scroll_up = false;         // the page begins with "Scroll Up"
    bool scroll_down = false;       // and ends with "Scroll Down"
};

// Builds the page from the in-memory index as last loaded; the "*" marks
// stories with lines the player has not seen.
ChooserPage chooser_page(int start, const PlayerRecord &player);
// Where the page before the one at start begins.
int scroll_up_start(int start);

enum class ChooserMove { choose, scroll_up, scroll_down, quit };
struct ChooserChoice {
    ChooserMove move;
    int story;  // 1 .. 255 for choose
};
// What menu item r (1-based, at least 1) of a page means.
ChooserChoice chooser_choice(const ChooserPage &page, int r);

// Lets the caller pick a story; false on Quit or when there is none.
bool choose_story(int *n);

// --- the reader ---
// The caller's player record, read at the start of the session.
extern PlayerRecord caller_record;
// Slot of the list window showing the story being added to, 0 for none.
extern int reader_window;

void read_story();
// Opens the reader on story n at the caller's mark; true when a window was
// made (it stays open as reader_window), and the story is then marked read.
bool show_story(int n);
// Takes the lock of the story the caller chose; false, with the caller
// told why, when another node holds it or it turned out to have no text.
// to_read: a story whose lock file cannot be written (a full disk) may
// still be read, without a lock.
bool claim_chosen_story(int n, bool to_read);
// Records story n's length as the caller's high-water mark.
void mark_story_read(int n);
// Resets the caller's marks that lie beyond a story's length.
void check_high_water();
// Shows QUILMOOT.DOC in a list window.
void view_docs();

#endif
