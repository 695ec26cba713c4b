/*
 * subsystems.h - the entry points through which wk_init, wk_kernel and
 * wk_exit reach the kit's other subsystems.
 *
 * Internal.  Each subsystem implements its own entries in its own folder.
 */
#ifndef JAMBKIT_CORE_SUBSYSTEMS_H
#define JAMBKIT_CORE_SUBSYSTEMS_H

#include <cstdint>
#include <string>
#include <vector>

namespace wk {

// --- comm: keyboard thread and input queue ---
// Makes the input queue of `keys` slots and starts the keyboard thread.
bool keyboard_start(uint32_t keys);
// Ends the keyboard thread and restores the local terminal.
void keyboard_shutdown();
// A key waits in the input queue / a sysop key waits for the kernel.
bool input_waiting();
bool hotkeys_waiting();
// Takes the oldest sysop key; false when none is waiting.
bool get_hotkey(int *code);
// Queues one byte with its source (0 local keyboard, 1 caller or program).
void add_key(unsigned char key, unsigned char source);
// A key read and kept for later, with its source.
struct KeptKey {
    unsigned char key;
    unsigned char source;
};
// Puts kept keys back before every queued key, oldest first, so they are
// read again in the order they were typed.
void return_keys(const std::vector<KeptKey> &keys);
// Notes a stop key ('s') or a pause key ('p') in pause_stop_key.
void check_stop_key(unsigned char key);
// Queues a 16-bit sysop key code for the kernel.
void add_hotkey(int code);

// --- comm: how a Linux BBS hands over the caller (comm/line_plan.h) ---
// Before the keyboard starts: standard I/O asked for takes the terminal
// from the console.
void line_prepare();
// After the drop file is read: decides the caller's line (standard I/O,
// an inherited descriptor, telnet, UTF-8) and sets baud and port_handle.
void line_choose();
// Applies the window size a telnet client reported (program thread).
void line_apply_window_size();
// A start-up failure's one line for the caller, written straight to the
// line chosen, or (before the choice) to the one the switches name.
void line_say_at_start(const char *text);

// --- comm: the caller's line ---
// Opens or adopts the line and starts its threads (baud non-zero), else
// posts both serial ended events.  False on failure.
bool serial_start();
// Makes the pending read of the input thread return so it sees the shutdown.
void serial_prepare_shutdown();
// Carrier detect of the caller's line.
bool serial_carrier();
void serial_set_dtr(bool on);
// Whether the kit can end the call itself (a modem's DTR, a socket's
// shutdown); on a pseudo-terminal or pipes only the host can.
bool serial_can_hang_up();
// Lets the caller's keys into the input queue, or drops them (the sysop
// turned the caller's keyboard off).
void serial_set_caller_keyboard(bool on);
// Closes the device the kit opened or restores the settings it found;
// false when the settings could not be restored.
bool serial_close();
// A wait for keys watches the caller's line as well: the descriptor to
// watch, or -1 (no line, or one that a second reader could block on).
int serial_watch_line();
// The watch is over; when the line was seen readable, reads and delivers
// what it holds now on this thread.
void serial_end_watch(bool readable);
// Drops what the line has received and not yet delivered (remote only).
void com_flush_input();
// Drops what is still queued for the caller (remote only).
void com_purge_output();

// --- screen: local screen and video thread ---
bool video_start();
// Shows the whole image once more and ends the video thread.
void video_shutdown();
// The sysop's terminal is drawn again from scratch (size change, Ctrl-L);
// nothing without a terminal.  Safe from any thread.
void video_request_redraw();
// Restricts local output to rows first..last (1-based) of the full width.
void screen_set_output_rows(int first, int last);
// Full-screen window, colour 7, then clear or home the cursor.
void screen_reset_for_exit(bool clear);
// The local-only framed window of wk_exit; returns a handle for closing it.
void *screen_open_notice(const char *text, int left, int top, int right, int bottom,
                         unsigned char attribute, int text_column, int text_row);
void screen_close_notice(void *handle);
// Cursor and text helpers for the kernel's warnings on row 23.
void screen_show_warning(const char *text);
// A warning where the cursor stands (wk_disp_str).
void screen_show_text(const char *text);
// Clears the screen for the caller (wk_clr_scr): a RIP caller's starts clean.
void screen_clear();

// --- multinode: the message pipes ---
// Gives the input queue the messaging hot keys (Ctrl-T, Ctrl-O, Ctrl-E).
void messaging_register_keys();
bool pipes_start();
// Sends the leaving message, ends the pipe thread, frees the node's entries.
void pipes_leave();
// Passes every queued node message to show_message_function; wk_get_key
// calls it while it waits for a key.
void show_pending_messages();
// A received node message is on screen now (its box waits for message_key).
bool messages_on_screen();

// --- sysop: status line ---
// Installs the personality wk_init chooses and shows its first page.
void status_start();
// The personality redraws the variable parts of the current line.
void status_refresh();
// The personality's hot-key notice (code 21).
void status_hotkey_notice();
bool chat_hook_running();
// The status page an extended EXITINFO.BBS named (0-based), for a
// personality that starts on it.
void status_set_dropfile_page(int page);
// The personality shows the drop file's page, so the writer puts the
// current page back.
bool status_uses_dropfile_page();
void start_sysop_chat();

// --- sysop: the console served on a socket ---
// Serves the local console when the session has no terminal or door.cfg
// asks for it; false when it is not served.
bool console_server_start();
// Sends viewers the last image and the end, closes the socket.
void console_server_stop();
// Adds the console's SysopConsole keyword to the configuration file's.
void console_server_add_keyword();

// --- dropfiles: drop files, configuration and log ---
// Where the drop file was looked for, for a message: the named file or the
// directories searched, in order, as absolute paths.
std::string drop_file_places();
// Finds and reads the primary drop file; false when none could be read.
bool dropfile_read_primary();
// Reads EXITINFO.BBS, then SYSINFO.DAT when no EXITINFO.BBS was read.
void dropfile_read_extras();
// Writes back what was read, by drop_file_type.
void dropfile_write_back(bool hang_up);
// Fills empty entries of config_keywords and custom_keywords.
void config_fill_keyword_tables();
// Fills null log_messages entries with the built-in texts.
void log_fill_messages();
// SystemName and SysopName as the configuration file gave them, or null.
const char *config_system_name();
const char *config_sysop_name();
// Takes the personality named in the configuration, when option_mps asked.
bool config_personality_requested(const char **name);
// Changes back to the directory saved before DoorDir; forgets it.
void config_restore_directory();
// The log's exit entry when the log is open: writes and closes it.
void log_exit_entry(int error_level);

}  // namespace wk

#endif
