/*
 * hotkey_menu.h - what wk_hotkey_menu shares with the display-file sender
 * (internal): while the key string is installed, the sender takes every
 * queued key, and stops on one that matches a character of the string
 * (case-insensitive), storing that character of the string.
 */
#ifndef JAMBKIT_SCREEN_HOTKEY_MENU_H
#define JAMBKIT_SCREEN_HOTKEY_MENU_H

namespace wk {

// The installed key string, or null.
extern const char *hotkey_menu_keys;
// The character of hotkey_menu_keys the caller pressed, or 0.
extern unsigned char hotkey_menu_pressed;

}  // namespace wk

#endif
