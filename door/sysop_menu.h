/*
 * sysop_menu.h - the sysop's menu (-EDIT): delete, rename and export.
 */
#ifndef QUILMOOT_SYSOP_MENU_H
#define QUILMOOT_SYSOP_MENU_H

#include <string>

void sysop_menu();
void delete_story();
void rename_story();
void export_story();
// Removes every byte of 0x80 or above and the byte after it, in place.
void strip_codes(char *line);
// The export's title line: the title centred on 72 columns.
std::string export_title_line(const char *title);

#endif
