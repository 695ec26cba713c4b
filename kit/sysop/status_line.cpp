/*
 * status_line.cpp - the personality registry and the status-line switch.
 *
 * The registry holds 12 entries: the four built-in personalities, one
 * empty entry, and room for seven that a door adds.  Each entry names the
 * screen rows the personality leaves to the door's output (the output
 * window); the rows below belong to the status line.
 *
 * The switch owns which page is shown.  To draw, it opens the local window
 * to the whole screen, turns scrolling off (so writing row 25 cannot
 * scroll), draws on the console image even while the display is blanked,
 * lets the personality draw, and puts window, attribute and cursor back.
 */
#include <cctype>
#include <cstring>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "jambkit/sysop.h"
#include "screen/local_screen.h"
#include "sysop/status_line.h"

namespace wk {
namespace {

constexpr int REGISTRY_SIZE = 12;
constexpr int NAME_LENGTH = 32;
constexpr int NONE = 255;
constexpr int LAST_PAGE = 8;

struct Personality {
    char name[NAME_LENGTH + 1];
    char first_row;
    char last_row;
    wk_personality_fn function;
};

Personality registry[REGISTRY_SIZE] = {
    {"STANDARD", 1, 23, pdef_wicket},
    {"REMOTEACCESS", 1, 23, pdef_ra},
    {"WILDCAT", 1, 23, pdef_wildcat},
    {"PCBOARD", 1, 23, pdef_pcboard},
    {"", 1, 23, nullptr},
};
int registry_count = 5;

int installed_index = NONE;
wk_personality_fn installed = nullptr;
int installed_first_row = 1;
int installed_last_row = 23;

int current_page = NONE;
bool wants_dropfile_page = false;
int dropfile_page = 0;

// The name as the registry keeps it: at most 32 characters, upper case.
void registry_name(const char *name, char out[NAME_LENGTH + 1])
{
    size_t i = 0;
    for (; i < NAME_LENGTH && name[i]; ++i)
        out[i] = static_cast<char>(toupper(static_cast<unsigned char>(name[i])));
    out[i] = '\0';
}

int find_personality(const char *name)
{
    char wanted[NAME_LENGTH + 1];
    registry_name(name, wanted);
    for (int i = 0; i < registry_count; ++i)
        if (registry[i].function != nullptr && strcmp(registry[i].name, wanted) == 0)
            return i;
    return -1;
}

void call_installed(int code)
{
    if (installed != nullptr)
        installed(code);
}

void install(wk_personality_fn function, int index)
{
    installed = function;
    installed_index = index;
    installed_first_row = index == NONE ? 1 : registry[index].first_row;
    installed_last_row = index == NONE ? 23 : registry[index].last_row;
    wants_dropfile_page = false;
    call_installed(20);
}

int index_of_function(wk_personality_fn function)
{
    for (int i = 0; i < registry_count; ++i)
        if (registry[i].function == function)
            return i;
    return NONE;
}

// Where the local cursor and colour were before the switch drew.
struct LocalState {
    int column;
    int screen_row;
    int attribute;
    int window_top;
    int window_bottom;
};

LocalState save_local_state()
{
    wk_text_info info;
    phys_gettextinfo(&info);
    return {info.curx, info.wintop + info.cury - 1, info.attribute, info.wintop, info.winbottom};
}

void restore_cursor(const LocalState &saved)
{
    wk_text_info info;
    phys_gettextinfo(&info);
    int row = saved.screen_row - info.wintop + 1;
    if (row < 1)
        row = 1;
    phys_setattrib(saved.attribute);
    phys_gotoxy(saved.column, row);
}

// After a time without status line the door may have written on rows 24
// and 25: move the output up so the cursor row is inside the output rows.
void bring_cursor_into_output_rows(LocalState &saved)
{
    const int excess = saved.screen_row - installed_last_row;
    if (excess <= 0)
        return;
    const int first = installed_first_row;
    if (first + excess <= saved.screen_row)
        phys_copy_area(1, first + excess, 80, saved.screen_row, 1, first);
    saved.screen_row = installed_last_row;
}

// Draws with the personality on the real console, scrolling off.
void draw_with_personality(int code)
{
    phys_setscroll(0);
    screen_draw_to_console();
    call_installed(code);
    screen_draw_to_shadow();
    phys_setscroll(1);
}

void clear_rows_outside_output()
{
    for (int row = 1; row <= 25; ++row) {
        if (row >= installed_first_row && row <= installed_last_row)
            continue;
        status_clear_row(row, 7);
    }
    status_corner_cell(7);
}

void make_current(int page)
{
    current_page = page;
    WK_CONTROL.statusline_current = static_cast<uint8_t>(page);
}

}  // namespace

void status_start()
{
    const char *name = nullptr;
    if (config_personality_requested(&name) && name != nullptr && wk_set_personality(name))
        return;
    wk_personality_fn function = WK_CONTROL.default_personality;
    if (function == nullptr)
        function = pdef_wicket;
    install(function, index_of_function(function));
    screen_set_output_rows(installed_first_row, installed_last_row);
    current_page = NONE;
    wk_set_statusline(wants_dropfile_page ? dropfile_page : 0);
}

void status_refresh()
{
    if (WK_CONTROL.statusline_hook != nullptr || current_page < 0 || current_page > 7)
        return;  // a hook draws its own lines; page 8 has nothing to refresh
    LocalState saved = save_local_state();
    phys_setwindow(1, 1, 80, 25);
    draw_with_personality(10 + current_page);
    phys_setwindow(1, saved.window_top, 80, saved.window_bottom);
    restore_cursor(saved);
}

void status_hotkey_notice()
{
    call_installed(21);
}

void status_request_refresh()
{
    WK_CONTROL.statusline_refresh = 1;
    wk_kernel();
}

void status_use_dropfile_page()
{
    wants_dropfile_page = true;
}

void status_set_dropfile_page(int page)
{
    dropfile_page = page;
}

bool status_uses_dropfile_page()
{
    return wants_dropfile_page;
}

}  // namespace wk

using namespace wk;

extern "C" WK_API int wk_add_personality(const char *name, char first_row, char last_row,
                                         wk_personality_fn personality)
{
    if (registry_count >= REGISTRY_SIZE) {
        WK_CONTROL.error = WK_ERR_TABLE_FULL;
        return 0;
    }
    if (name == nullptr || personality == nullptr || first_row < 1 || last_row > 25 ||
        first_row > last_row) {
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return 0;
    }
    Personality &entry = registry[registry_count];
    registry_name(name, entry.name);
    entry.first_row = first_row;
    entry.last_row = last_row;
    entry.function = personality;
    ++registry_count;
    return 1;
}

extern "C" WK_API int wk_set_personality(const char *name)
{
    init_if_needed();
    if (name == nullptr || *name == '\0')
        return 0;
    const int index = find_personality(name);
    if (index < 0)
        return 0;
    if (index == installed_index)
        return 1;
    wk_set_statusline(STATUS_PAGE_NONE);
    call_installed(22);
    WK_CONTROL.page_statusline = -1;
    install(registry[index].function, index);
    screen_set_output_rows(installed_first_row, installed_last_row);
    current_page = NONE;
    wk_set_statusline(0);
    return 1;
}

extern "C" WK_API void wk_set_statusline(int page)
{
    init_if_needed();
    wk_control_t &c = WK_CONTROL;
    if (!c.statusline_on)
        return;
    if (page < 0 || page > LAST_PAGE)
        page = 0;
    if (c.statusline_hook != nullptr) {
        c.statusline_hook(page);
        make_current(page);
        return;
    }
    if (page == current_page && !c.statusline_refresh)
        return;
    LocalState saved = save_local_state();
    phys_setwindow(1, 1, 80, 25);
    if (current_page == STATUS_PAGE_NONE)
        bring_cursor_into_output_rows(saved);
    make_current(page);
    if (page == STATUS_PAGE_NONE) {
        clear_rows_outside_output();
    } else {
        draw_with_personality(page);
        screen_set_output_rows(installed_first_row, installed_last_row);
    }
    restore_cursor(saved);
}
