/*
 * console.h - the local console before the kit starts: coloured text, a
 * clear screen, single keys for the local login, and ending the process.
 *
 * Colours are PC attributes (bits 0-2 foreground, 3 bright, 4-6 background)
 * written as ANSI colour sequences.  Nothing here goes to a caller.
 */
#ifndef QUILMOOT_CONSOLE_H
#define QUILMOOT_CONSOLE_H

// With the caller on standard input/output the terminal is the caller's:
// nothing of the console phase may appear there.
void console_set_silent(bool on);
// Writes a text in a PC attribute.
void console_write(int attribute, const char *text);
// Formats a text and writes it in a PC attribute.
void console_printf(int attribute, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Ends the line the door's last text left open, so that what the kit
// prints next starts a line of its own.
void console_end_line();
// Clears the console and puts the cursor at the top left.
void console_clear();
// Switches the console's input to single raw keys (no echo) and back.
void console_keys_begin();
void console_keys_end();
// The next key: a byte, or a named key of the kit's decoder for a key
// sequence (arrows, function keys; comm/key_decoder.h), DEL as Backspace.
// -1 when the input is closed.
int console_read_key();
// Waits the given seconds, then ends the process with the code.
[[noreturn]] void console_fail(int seconds, int exit_code);

// ANSI parameters ("0;1;37;44") for a PC attribute; pure, for the tests.
const char *console_colour_codes(int attribute, char *buffer, unsigned size);

#endif
