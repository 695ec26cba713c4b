/*
 * rip_menu.cpp - buttons, the 3D box and the RIP popup menu.
 *
 * The menu takes the kit's popup-menu item syntax ("|" ends an item, "^"
 * marks the next character as its hot key) and shows the items as mouse
 * buttons, one and a half text rows apart, in a 3D box over a saved area.
 * Clicking a button sends its hot key; only a hot key ends the menu.  The
 * buttons' scene is closed with RIP_NO_MORE before the menu waits, since a
 * terminal makes mouse fields live only then.
 */
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "jambkit.h"
#include "rip/rip.h"
#include "rip/rip_layer.h"

using namespace rip_layer;

namespace {

constexpr int MAX_ITEMS = 13;
constexpr int MAX_ITEM_LENGTH = 76;
constexpr unsigned char NO_SELECTION = 0xF6;
constexpr int LOCAL_FRAME = 0x1F, LOCAL_TITLE = 0x1E, LOCAL_HOT_KEY = 0x1E;
constexpr int MENU_STYLE[STYLE_FIELDS] = {0, 0, 2, 0x8F22, 2, 15, 0, 15, 8, 7, 0, 2, 12, 0};

struct MenuItem {
    char text[MAX_ITEM_LENGTH + 1];
    char hot_key;
    int marked;  // position of the hot key in the text; -1 none
};

struct MenuState {
    MenuItem items[MAX_ITEMS];
    int count;
    unsigned char selection;
};

MenuState menu;

void parse_items(const char *items)
{
    menu.count = 0;
    MenuItem *item = nullptr;
    int length = 0;
    for (const char *p = items; *p && menu.count <= MAX_ITEMS; ++p) {
        if (!item) {
            if (menu.count == MAX_ITEMS)
                break;
            item = &menu.items[menu.count++];
            *item = MenuItem{{}, 0, -1};
            length = 0;
        }
        if (*p == '|') {
            item = nullptr;
        } else if (*p == '^' && p[1]) {
            ++p;
            item->hot_key = *p;
            if (length < MAX_ITEM_LENGTH)
                item->marked = length;
            if (length < MAX_ITEM_LENGTH)
                item->text[length++] = *p;
        } else if (length < MAX_ITEM_LENGTH) {
            item->text[length++] = *p;
        }
    }
    // An item without a marked letter answers to its first one.
    for (int i = 0; i < menu.count; ++i)
        if (!menu.items[i].hot_key && menu.items[i].text[0]) {
            menu.items[i].hot_key = menu.items[i].text[0];
            menu.items[i].marked = 0;
        }
}

int widest_item()
{
    int width = 0;
    for (int i = 0; i < menu.count; ++i)
        width = std::max(width, static_cast<int>(std::strlen(menu.items[i].text)));
    return width;
}

// The item a key chooses (0-based; the last match wins), or -1.
int item_for_key(unsigned char key)
{
    int chosen = -1;
    if (key == 0)
        return chosen;
    for (int i = 0; i < menu.count; ++i)
        if (menu.items[i].hot_key &&
            std::toupper(key) == std::toupper(static_cast<unsigned char>(menu.items[i].hot_key)))
            chosen = i;
    return chosen;
}

// A hot key already typed while the menu is being drawn, or -1.
int typed_ahead()
{
    return item_for_key(static_cast<unsigned char>(wk_get_key(0)));
}

// Pixel rows of item i's button in a menu whose frame starts at `row`.
int button_top(int row, int i) { return 14 * (row + 1 + i) + 7 * i; }

// The text row whose middle the item's button covers: where the sysop's
// screen shows the item.
int local_row(int row, int i) { return (button_top(row, i) + 7) / 14 + 1; }

// The sysop's screen has no RIP: it shows the menu as text, in a frame
// over the saved area with each item on the row its button covers.
void *draw_local_menu(const char *title, int column, int row, int right, int bottom)
{
    void *saved = phys_draw_titled_box(column, row, right, bottom, LOCAL_FRAME, title, LOCAL_TITLE);
    if (!saved)
        return nullptr;
    for (int i = 0; i < menu.count && local_row(row, i) < bottom; ++i) {
        const MenuItem &item = menu.items[i];
        phys_gotoxy(column + 2, local_row(row, i));
        for (int k = 0; item.text[k]; ++k) {
            phys_setattrib(k == item.marked ? LOCAL_HOT_KEY : LOCAL_FRAME);
            phys_putch(static_cast<unsigned char>(item.text[k]));
        }
    }
    return saved;
}

int menu_error(int code)
{
    wk_control.error = code;
    return -1;
}

}  // namespace

void rip_button_style(int width, int height, int orientation, int flags, int bevel,
                      int text_colour, int background, int bright, int dark, int surface,
                      int group, int flags2, int underline, int corner)
{
    const int style[STYLE_FIELDS] = {width, height,  orientation, flags, bevel,
                                     text_colour, background, bright, dark, surface,
                                     group, flags2, underline, corner};
    std::memcpy(state().button_style, style, sizeof style);
    send_command(format_command("|1B" RIP_M2 RIP_M2 RIP_M2 RIP_M4 RIP_M2 RIP_M2 RIP_M2 RIP_M2
                                    RIP_M2 RIP_M2 RIP_M2 RIP_M2 RIP_M2 RIP_M2 "000000",
                                width, height, orientation, flags, bevel, text_colour, background,
                                bright, dark, surface, group, flags2, underline, corner));
}

void rip_button(int x0, int y0, int x1, int y1, int hot_key, int flags, const char *icon,
                const char *label, const char *host_command)
{
    send_command(format_command("|1U" RIP_M2 RIP_M2 RIP_M2 RIP_M2 RIP_M2 "%s0", x0, y0, x1, y1,
                                hot_key, meganum(flags, 1).c_str()) +
                 escape_button_text(icon) + "<>" + escape_button_text(label) + "<>" +
                 escape_button_text(host_command));
}

void rip_box(int left, int top, int right, int bottom)
{
    const int *style = state().button_style;
    const int x0 = text_x(left, 3), y0 = text_y(top, 9);
    const int x1 = text_x(right, 4), y1 = text_y(bottom, 4);
    rip_colour(style[STYLE_SURFACE]);
    rip_fill_style(1, style[STYLE_SURFACE]);
    rip_bar(x0, y0, x1, y1);
    rip_colour(style[STYLE_DARK]);
    rip_line(x0, y0, x1, y0);
    rip_line(x0, y0, x0, y1);
    rip_colour(style[STYLE_BRIGHT]);
    rip_line(x0, y1, x1, y1);
    rip_line(x1, y0, x1, y1);
    rip_colour(style[STYLE_CORNER]);
    rip_pixel(x0, y0);
    rip_pixel(x1, y0);
    rip_pixel(x0, y1);
    rip_pixel(x1, y1);
}

void rip_kill_mouse_fields()
{
    send_command("|1K");
    if (state().after_reset)
        state().after_reset();
}

void rip_set_after_reset(void (*routine)())
{
    state().after_reset = routine;
}

int rip_menu(const char *title, const char *items, int column, int row, int level, int flags)
{
    if (!wk_control.user_rip)
        return wk_popup_menu(title, items, column, row, level, flags);
    if (level < 1 || level > 10)
        return menu_error(WK_ERR_TABLE_FULL);
    if (!items || !*items)
        return menu_error(WK_ERR_PARAMETER);
    parse_items(items);
    if (menu.count == 0)
        return menu_error(WK_ERR_PARAMETER);
    const int title_length = title ? static_cast<int>(std::strlen(title)) : 0;
    int width = widest_item();
    if (title_length > 0)
        width = std::max(width, title_length + 2);
    width = std::min(width, MAX_ITEM_LENGTH);
    const int inner = width + 2;
    const int right = column + inner + 3;
    const int bottom = row + menu.count + menu.count / 2 + 2;
    if (column < 1 || row < 1 || column + width + 3 > 80 || row + menu.count + 1 > 25 ||
        right - column < 2 || bottom - row < 2)
        return menu_error(WK_ERR_PARAMETER);

    const int *s = MENU_STYLE;
    rip_button_style(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11],
                     s[12], s[13]);
    // A box reaching past the text screen is saved and shown up to its edge.
    const int saved_right = std::min(right, 80), saved_bottom = std::min(bottom, 23);
    void *saved = nullptr;
    rip_save_area(column, row, saved_right, saved_bottom, &saved);
    const int attribute = wk_get_attrib();
    void *local = draw_local_menu(title, column, row, saved_right, saved_bottom);
    rip_box(column, row, right, bottom);
    rip_colour(12);
    if (title_length > 0)
        rip_text_at(((inner - title_length) / 2 + column) * 8, row * 14, title);

    // A hot key typed while the buttons are drawn ends the menu at once, or
    // with flag 0x04 once every button is drawn.
    int chosen = typed_ahead();
    for (int i = 0; i < menu.count && (chosen < 0 || (flags & 0x04)); ++i) {
        if (chosen < 0)
            chosen = typed_ahead();
        if (chosen >= 0 && !(flags & 0x04))
            break;
        const MenuItem &item = menu.items[i];
        const int y0 = button_top(row, i);
        const char key[2] = {item.hot_key, '\0'};
        rip_button(column * 8, y0, (column + inner) * 8 + 16, y0 + 14,
                   static_cast<unsigned char>(item.hot_key), 0, "", item.text, key);
    }
    if (chosen < 0) {
        // Terminals turn the buttons on once the scene is closed.
        rip_no_more();
        menu.selection = NO_SELECTION;
        while (chosen < 0)
            chosen = item_for_key(static_cast<unsigned char>(wk_get_key(1)));
    }
    menu.selection = static_cast<unsigned char>(chosen);
    rip_kill_mouse_fields();
    if (local)
        phys_restore_area(local);
    phys_setattrib(attribute);
    rip_restore_area(column, row, right, bottom, saved);
    return chosen + 1;
}
