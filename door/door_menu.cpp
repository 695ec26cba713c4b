/*
 * door_menu.cpp - the door's menus as a popup menu, or as RIP buttons for a
 * RIP caller.
 */
#include "door_menu.h"

#include "jambkit.h"
#include "rip/rip.h"

int door_menu(const char *title, const char *items, int column, int row, int level, int flags)
{
    if (wk_control.user_rip)
        return rip_menu(title, items, column, row, level, flags);
    // The popup menu leaves its own colour behind; the caller's comes back.
    const int attribute = wk_get_attrib();
    const int result = wk_popup_menu(title, items, column, row, level, flags);
    wk_set_attrib(attribute);
    return result;
}
