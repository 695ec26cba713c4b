/*
 * menu_pending.cpp - PLACEHOLDER until the main menu lands: the menu
 * returns at once (the caller "quits") and the documentation shows nothing.
 */
#include "menu.h"

void main_menu() {}
void view_docs() {}
