/*
 * popup_menu.h - the framed popup menu behind wk_popup_menu (internal).
 *
 * Menu text: items separated by '|'; a '^' makes the next character the
 * item's hot key and is not shown, else the first character is.  At most
 * 21 items of 76 characters.  Ten levels (1-10) each remember a menu left
 * open with the keep-open flag until it is removed with the remove flag.
 */
#ifndef JAMBKIT_SCREEN_POPUP_MENU_H
#define JAMBKIT_SCREEN_POPUP_MENU_H

#include <cstdint>

namespace wk {

constexpr int POPUP_LEVELS = 10;
constexpr int POPUP_MAX_ITEMS = 21;
constexpr int POPUP_ITEM_TEXT = 76;

// One item: its shown text, NUL, and where its hot key stands in the text.
struct PopupItem {
    char text[POPUP_ITEM_TEXT + 1];
    uint8_t hotkey;
};
static_assert(sizeof(PopupItem) == 78, "an item takes 78 bytes");

// Splits menu text into items; returns how many (0 for none).
int popup_parse(const char *text, PopupItem items[POPUP_MAX_ITEMS]);
// wk_popup_menu without the initialisation.
int popup_menu(const char *title, const char *text, int left, int top, int level, int flags);

}  // namespace wk

#endif
