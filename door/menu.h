/* menu.h - the door's main menu and the documentation reader. */
#ifndef QUILMOOT_MENU_H
#define QUILMOOT_MENU_H

// Runs the main menu until the caller quits.
void main_menu();
// Shows QUILMOOT.DOC in a list window.
void view_docs();

#endif
