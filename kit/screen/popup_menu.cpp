/*
 * popup_menu.cpp - wk_popup_menu: a framed list of items chosen by hot key
 * or by moving a highlight with the arrow keys and Enter.
 *
 * Box layout for items of at most `width` characters, at (left, top):
 * a top line with the optional title, then one row per item (left edge, a
 * blank, the text padded to width + 1, right edge), then the bottom line;
 * right = left + width + 3, bottom = top + items + 1.  Keys already waiting
 * are handled before the box is drawn and between its rows, so a caller who
 * types ahead does not wait for the drawing.
 */
#include "screen/popup_menu.h"

#include <cctype>
#include <cstring>
#include <new>

#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "jambkit/windows.h"
#include "platform/clock.h"
#include "screen/hotkey_menu.h"
#include "core/kit_state.h"
#include "comm/caller_keys.h"
#include "core/session_wait.h"
#include "core/subsystems.h"
#include "screen/windows.h"

namespace wk {

int popup_parse(const char *text, PopupItem items[POPUP_MAX_ITEMS])
{
    int count = 0;
    const char *p = text;
    while (*p && count < POPUP_MAX_ITEMS) {
        PopupItem &item = items[count];
        int length = 0;
        bool hotkey_set = false;
        item.hotkey = 0;
        for (; *p && *p != '|'; ++p) {
            if (*p == '^' && !hotkey_set) {
                hotkey_set = true;
                item.hotkey = static_cast<uint8_t>(length);
                continue;
            }
            if (length < POPUP_ITEM_TEXT)
                item.text[length++] = *p;
        }
        item.text[length] = '\0';
        ++count;
        if (*p == '|')
            ++p;
    }
    return count;
}

namespace {

enum Result { NO_RESULT = -100, CANCELLED = 0, ERROR = -1, LEFT = -2, RIGHT = -3 };

struct Menu {
    PopupItem *items = nullptr;
    int count = 0;
    int width = 0;
    int right = 0;
    int bottom = 0;
    int selected = 0;
    int left = 0;
    int top = 0;
    int flags = 0;
    void *saved = nullptr;  // the screen under the box; non-null while open
};

Menu levels[POPUP_LEVELS];

int fail(int code)
{
    WK_CONTROL.error = code;
    return ERROR;
}

// Takes a waiting key through the kit's key reader (which waits only for
// the rest of a sequence); false when none waits.
bool take_key(int *key)
{
    *key = read_waiting_key();
    return *key >= 0;
}

void draw_item(const Menu &menu, int index, bool highlighted)
{
    const wk_control_t &c = WK_CONTROL;
    const PopupItem &item = menu.items[index];
    const int text_colour = highlighted ? c.colour_popup_highlight : c.colour_popup_text;
    const int key_colour = highlighted ? c.colour_popup_highkey : c.colour_popup_key;
    const int row = menu.top + 1 + index;
    const int length = static_cast<int>(strlen(item.text));

    wk_set_cursor(row, menu.left);
    wk_set_attrib(c.colour_popup_border);
    wk_putch(c.box_chars[3]);
    wk_set_attrib(text_colour);
    wk_putch(' ');
    if (item.hotkey > 0)
        wk_disp(item.text, item.hotkey, 1);
    if (item.hotkey < length) {
        wk_set_attrib(key_colour);
        wk_putch(static_cast<unsigned char>(item.text[item.hotkey]));
        wk_set_attrib(text_colour);
        wk_disp(item.text + item.hotkey + 1, length - item.hotkey - 1, 1);
    }
    wk_repeat(' ', static_cast<unsigned char>(menu.width - length + 1));
    wk_set_attrib(c.colour_popup_border);
    wk_putch(c.box_chars[7]);
}

void cursor_on_selection(const Menu &menu)
{
    wk_set_cursor(menu.top + 1 + menu.selected, menu.left + 1);
}

int hotkey_item(const Menu &menu, unsigned char key)
{
    for (int i = 0; i < menu.count; ++i) {
        const unsigned char hot = static_cast<unsigned char>(menu.items[i].text[menu.items[i].hotkey]);
        if (hot != 0 && toupper(hot) == toupper(key))
            return i;
    }
    return -1;
}

enum Move { MOVE_NONE, MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT };

// The move of a cursor key.
Move arrow_move(int key)
{
    switch (key) {
    case PC_UP: return MOVE_UP;
    case PC_DOWN: return MOVE_DOWN;
    case PC_LEFT: return MOVE_LEFT;
    case PC_RIGHT: return MOVE_RIGHT;
    default: return MOVE_NONE;
    }
}

Move plain_move(unsigned char key)
{
    switch (key) {
    case 5: case '8': return MOVE_UP;      // Ctrl-E
    case 24: case '2': return MOVE_DOWN;   // Ctrl-X
    case 19: case '4': return MOVE_LEFT;   // Ctrl-S
    case 4: case '6': return MOVE_RIGHT;   // Ctrl-D
    default: return MOVE_NONE;
    }
}

int apply_move(Menu &menu, Move move)
{
    const bool ends = (menu.flags & WK_POPUP_LEFT_RIGHT) != 0;
    if (move == MOVE_LEFT && ends)
        return LEFT;
    if (move == MOVE_RIGHT && ends)
        return RIGHT;
    if (move == MOVE_UP || move == MOVE_LEFT)
        menu.selected = (menu.selected + menu.count - 1) % menu.count;
    else if (move == MOVE_DOWN || move == MOVE_RIGHT)
        menu.selected = (menu.selected + 1) % menu.count;
    return NO_RESULT;
}

// Acts on one key; returns the menu's result or NO_RESULT.
int handle_key(Menu &menu, int key)
{
    if (key == '\r' || key == '\n')
        return menu.selected + 1;
    if (key > 0xFF)
        return apply_move(menu, arrow_move(key));  // other named keys move nothing
    if (key == PC_ESCAPE)
        return (menu.flags & WK_POPUP_ESCAPE) ? CANCELLED : NO_RESULT;
    if (key == 0)
        return NO_RESULT;
    const int hot = hotkey_item(menu, static_cast<unsigned char>(key));
    if (hot >= 0) {
        menu.selected = hot;
        return hot + 1;
    }
    return apply_move(menu, plain_move(static_cast<unsigned char>(key)));
}

// Handles every waiting key until one gives a result.
int handle_waiting_keys(Menu &menu)
{
    int key = 0;
    while (take_key(&key)) {
        const int result = handle_key(menu, key);
        if (result != NO_RESULT)
            return result;
    }
    return NO_RESULT;
}

// A result that ends the menu while it is still being drawn: everything
// but a choice on a menu that stays open, which waits for the whole box.
bool ends_drawing(const Menu &menu, int result)
{
    return result != NO_RESULT && !(result > 0 && (menu.flags & WK_POPUP_KEEP_OPEN));
}

// Draws the box, handling waiting keys before it and between its rows.
int draw_menu(Menu &menu, const char *title)
{
    const wk_control_t &c = WK_CONTROL;
    int result = handle_waiting_keys(menu);
    if (ends_drawing(menu, result))
        return result;
    const int inner = menu.right - menu.left - 1;
    win_draw_top_line(menu.top, menu.left, inner, title, c.colour_popup_border,
                      c.colour_popup_title);
    int highlighted = -1;
    for (int i = 0; i < menu.count; ++i) {
        if (result == NO_RESULT) {
            result = handle_waiting_keys(menu);
            if (ends_drawing(menu, result))
                return result;
        }
        draw_item(menu, i, i == menu.selected);
        if (i == menu.selected)
            highlighted = i;
    }
    wk_set_attrib(c.colour_popup_border);
    win_draw_bottom_line(menu.bottom, menu.left, inner);
    // Rows drawn before a later key moved the selection are put right.
    if (highlighted != menu.selected) {
        if (highlighted >= 0)
            draw_item(menu, highlighted, false);
        draw_item(menu, menu.selected, true);
    }
    cursor_on_selection(menu);
    return result;
}

int selection_loop(Menu &menu)
{
    for (;;) {
        const int before = menu.selected;
        const int result = handle_waiting_keys(menu);
        if (menu.selected != before) {
            draw_item(menu, before, false);
            draw_item(menu, menu.selected, true);
            cursor_on_selection(menu);
        }
        if (result != NO_RESULT)
            return result;
        // Sysop keys, signals and time limits act while the menu waits.
        if (!wait_for_session_event(plat::WAIT_FOREVER) && !initialised())
            return ERROR;
    }
}

void close_menu(Menu &menu)
{
    wk_video_restore(menu.left, menu.top, menu.right, menu.bottom, menu.saved);
    delete[] menu.items;
    menu = Menu{};
}

// Leaves a chosen menu open on its level when asked, else takes it away.
int finish(Menu &menu, int result)
{
    if (!(result > 0 && (menu.flags & WK_POPUP_KEEP_OPEN)))
        close_menu(menu);
    return result;
}

int menu_width(const PopupItem *items, int count, const char *title)
{
    int width = 0;
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(strlen(items[i].text));
        if (length > width)
            width = length;
    }
    if (title != nullptr) {
        const int wanted = static_cast<int>(strlen(title)) + 2;
        if (width < wanted)
            width = wanted;
        if (width > POPUP_ITEM_TEXT)
            width = POPUP_ITEM_TEXT;
    }
    return width;
}

int open_menu(Menu &menu, const char *title, const char *text, int left, int top, int flags)
{
    if (text == nullptr)
        return fail(WK_ERR_PARAMETER);
    PopupItem *items = new (std::nothrow) PopupItem[POPUP_MAX_ITEMS];
    if (items == nullptr)
        return fail(WK_ERR_PARAMETER);
    const int count = popup_parse(text, items);
    if (count == 0) {
        delete[] items;
        return fail(WK_ERR_PARAMETER);
    }
    const int width = menu_width(items, count, title);
    const int right = left + width + 3;
    const int bottom = top + count + 1;
    if (!(WK_CONTROL.user_ansi || WK_CONTROL.user_avatar)) {
        delete[] items;
        return fail(WK_ERR_NO_GRAPHICS);
    }
    if (left < 1 || top < 1 || right > 80 || bottom > 25 || right - left < 2 || bottom - top < 2) {
        delete[] items;
        return fail(WK_ERR_PARAMETER);
    }
    void *saved = nullptr;
    if (wk_video_save(left, top, right, bottom, &saved) == nullptr) {
        delete[] items;
        return ERROR;
    }
    menu = Menu{items, count, width, right, bottom, 0, left, top, flags, saved};
    return NO_RESULT;
}

}  // namespace

int popup_menu(const char *title, const char *text, int left, int top, int level, int flags)
{
    win_default_box_edges();
    if (level < 1 || level > POPUP_LEVELS) {
        WK_CONTROL.error = WK_ERR_TABLE_FULL;
        return ERROR;
    }
    Menu &menu = levels[level - 1];
    if (menu.saved != nullptr) {
        if (flags & WK_POPUP_REMOVE) {
            close_menu(menu);
            return CANCELLED;
        }
        cursor_on_selection(menu);
        return finish(menu, selection_loop(menu));
    }
    const int opened = open_menu(menu, title, text, left, top, flags);
    if (opened != NO_RESULT)
        return opened;
    int result = draw_menu(menu, title);
    if (result == NO_RESULT)
        result = selection_loop(menu);
    return finish(menu, result);
}

}  // namespace wk

extern "C" WK_API int wk_popup_menu(const char *title, const char *text, int left, int top,
                                    int level, int flags)
{
    wk_init();
    return wk::popup_menu(title, text, left, top, level, flags);
}
