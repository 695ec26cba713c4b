/*
 * hooks.h - the door's answers to kit events (key hook, sysop chat) and the
 * USERINFO.DAT cross-check that accompanies a DOOR.SYS drop file.
 */
#ifndef QUILMOOT_HOOKS_H
#define QUILMOOT_HOOKS_H

// Ctrl-Z help and the Tab switch between editor and reader; never consumes the key.
unsigned char door_key_hook(unsigned char key);
// Save and restore the caller's screen around a sysop chat.
void door_chat_start();
void door_chat_end();
// Reads USERINFO.DAT at start-up when it belongs to this call.
void check_userinfo();
// Writes it back at exit when it was read.
void write_userinfo();

#endif
