/*
 * door_menu.h - the one menu call of the door.
 */
#ifndef QUILMOOT_DOOR_MENU_H
#define QUILMOOT_DOOR_MENU_H

// Every menu and yes/no question of the door: the popup menu (flags 0, so
// Escape does not cancel) or its RIP form.  The 1-based item, 0 cancelled,
// -1 on an error.
int door_menu(const char *title, const char *items, int column, int row, int level, int flags);

#endif
