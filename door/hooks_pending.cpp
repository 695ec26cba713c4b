/*
 * hooks_pending.cpp - PLACEHOLDER until the help, chat hooks and
 * USERINFO.DAT land: no help, chat leaves the screen alone, no USERINFO.DAT.
 */
#include "hooks.h"

unsigned char door_key_hook(unsigned char) { return 0; }
void door_chat_start() {}
void door_chat_end() {}
void check_userinfo() {}
void write_userinfo() {}
