/*
 * emulator.h - the terminal interpreter: carries out ANSI (ECMA-48 subset),
 * AVATAR/0+ and RemoteAccess-style control codes on the local screen while
 * the same bytes go on to the caller.
 *
 * Internal.  The interpreter is a byte-at-a-time state machine whose state
 * survives between calls, so a sequence may be split over any number of
 * calls.  It does no I/O of its own: it drives the local screen through
 * EmuScreen and reaches the caller and the rest of the kit through EmuHost.
 * Coordinates are 1-based, window-relative as the local screen counts them,
 * on an 80 x 25 screen.
 */
#ifndef JAMBKIT_SCREEN_EMULATOR_H
#define JAMBKIT_SCREEN_EMULATOR_H

#include <cstddef>
#include <cstdint>

#include "jambkit/control.h"

namespace wk {

// The local screen as the interpreter drives it.
struct EmuScreen {
    virtual ~EmuScreen() = default;
    // Writes one byte with the local screen's rules for BEL, BS, LF and CR.
    virtual void putch(unsigned char c) = 0;
    // The same for each of length bytes (NUL included), as one run.
    virtual void write(const unsigned char *bytes, size_t length) = 0;
    virtual void gotoxy(int column, int row) = 0;
    virtual int wherex() = 0;
    virtual int wherey() = 0;
    virtual void setattrib(unsigned char attribute) = 0;
    virtual unsigned char attrib() = 0;
    // Blanks the window in the current attribute, cursor to its top-left.
    virtual void clrscr() = 0;
    // Blanks from the cursor to the window's right edge.
    virtual void clreol() = 0;
    // Scrolling at the bottom of the window on or off.
    virtual void setscroll(bool on) = 0;
    // Copies a rectangle of cells so that its top-left lands at (to_left, to_top).
    virtual void copy_area(int left, int top, int right, int bottom, int to_left, int to_top) = 0;
    // Width and height of the window in cells.
    virtual void window_size(int *columns, int *rows) = 0;
};

// The caller's side and the kit services the RemoteAccess codes need.
struct EmuHost {
    virtual ~EmuHost() = default;
    // One byte to the caller, unaltered.
    virtual void send_byte(unsigned char c) = 0;
    // A run of bytes to the caller, unaltered.
    virtual void send_bytes(const unsigned char *bytes, size_t length) = 0;
    // A macro's text to both sides (not interpreted).
    virtual void show_text(const char *text) = 0;
    // Ctrl-A: waits until Enter is pressed.
    virtual void wait_for_enter() = 0;
    // Ctrl-K X: ends the session with error level 2 and a hang-up.
    virtual void end_session() = 0;
};

// Limits on what the remote side can make the interpreter hold.
enum : int {
    EMU_MAX_PARAMS = 10,       // parameters kept of one ANSI sequence
    EMU_MAX_PARAM_CHARS = 3,   // characters of one parameter (digits or '?')
    EMU_MAX_PATTERN = 127,     // bytes of an AVATAR repeat pattern (7-bit length)
    EMU_SCREEN_COLUMNS = 80,
    EMU_SCREEN_ROWS = 25
};

// Parameter values with a meaning of their own.
enum : int32_t {
    EMU_PARAM_EMPTY = -1,      // nothing between the separators
    EMU_PARAM_QUERY_9 = -2     // the text "?9"
};

enum class AnsiState : uint8_t {
    NORMAL = 0,
    ESCAPE = 1,   // after ESC
    PARAMS = 2    // inside ESC [ ... before the final byte
};

enum class AvatarState : uint8_t {
    NORMAL = 0,
    REPEAT_CHAR = 1,       // Ctrl-Y: the character to repeat
    REPEAT_COUNT = 2,      // Ctrl-Y c: how often
    COMMAND = 3,           // Ctrl-V: the command byte
    ATTRIBUTE = 4,         // Ctrl-V 0x01: the attribute
    POSITION_ROW = 5,      // Ctrl-V 0x08: the row
    POSITION_COLUMN = 6,   // Ctrl-V 0x08 r: the column
    SCROLL_LINES = 7,      // Ctrl-V 0x0A/0x0B: how many lines
    SCROLL_UPPER = 8,      // ... the area's upper row
    SCROLL_LEFT = 9,       // ... its left column
    SCROLL_LOWER = 10,     // ... its lower row
    SCROLL_RIGHT = 11,     // ... its right column, then scroll
    // 12 and 13 are not used.
    CLEAR_ATTRIBUTE = 14,  // Ctrl-V 0x0C: the area's attribute
    FILL_ATTRIBUTE = 15,   // Ctrl-V 0x0D: the area's attribute
    FILL_CHAR = 16,        // Ctrl-V 0x0D a: the fill character
    AREA_LINES = 17,       // clear or fill: lines below the cursor row
    AREA_COLUMNS = 18,     // ... columns right of the cursor, then fill
    PATTERN_LENGTH = 19,   // Ctrl-V 0x19: pattern length
    PATTERN_BYTES = 20,    // ... the pattern, then the count
    RA_USER_MACRO = 21,    // Ctrl-F: which caller field
    RA_SYSTEM_MACRO = 22   // Ctrl-K: which system field or action
};

class Emulator {
public:
    Emulator(EmuScreen &screen, EmuHost &host, wk_control_t &control)
        : screen_(screen), host_(host), control_(control) {}

    // Interprets the bytes; with send on, every byte that no RemoteAccess
    // code consumed also goes to the caller.
    void process(const unsigned char *bytes, size_t length, bool send);
    // ANSI and AVATAR states back to normal, insert off, Ctrl-L attribute 7.
    void reset();

    AnsiState ansi_state() const { return ansi_state_; }
    AvatarState avatar_state() const { return avatar_state_; }
    bool insert_mode() const { return insert_; }

private:
    // Returns false when a RemoteAccess code consumed the byte.
    bool interpret(unsigned char c);
    // Outside any ANSI sequence and AVATAR command.
    bool at_rest() const
    {
        return ansi_state_ == AnsiState::NORMAL && avatar_state_ == AvatarState::NORMAL;
    }
    // How many of the bytes are plain characters the screen can take as
    // one run: 0 inside any sequence or command and in insert mode.
    size_t plain_run(const unsigned char *bytes, size_t length) const;
    // Carries out a control sequence that lies whole in the bytes and ends
    // within the interpreter's limits; returns its length, or 0 (nothing
    // done) for anything the byte-at-a-time path must take.
    size_t whole_sequence(const unsigned char *bytes, const unsigned char *end);

    void ansi_byte(unsigned char c);
    void ansi_param_char(unsigned char c);
    void ansi_separator();
    void ansi_final(unsigned char c);
    void ansi_act(unsigned char c);
    void ansi_store_param();
    static int32_t ansi_param_value(const char *text, int length);
    int ansi_arg(int index, int fallback) const;
    void ansi_cursor_move(unsigned char c);
    void ansi_cursor_position();
    void ansi_graphic_rendition();

    bool avatar_byte(unsigned char c);
    bool avatar_normal(unsigned char c);
    void avatar_command(unsigned char c);
    void avatar_cursor_step(unsigned char c);
    void avatar_scroll(int right);
    void avatar_fill(int columns);
    void avatar_delete_char();
    void avatar_repeat_pattern(int count);
    void print(unsigned char c);

    // The RemoteAccess macros, in emulator_macros.cpp.
    void ra_user_macro(unsigned char c);
    void ra_system_macro(unsigned char c);
    // The macro of a control byte (Ctrl-F, Ctrl-K) and a letter, from the table.
    void ra_run(unsigned char control, unsigned char letter);
    void ra_show(const char *text);
    void show_locally(const char *text);
    void ra_show_on_off(bool on);
    void ra_show_field(const char *field, size_t size);
    void ra_show_number(const char *format, unsigned long value);

    void move_to(int column, int row);
    void set_attribute(unsigned char attribute);
    void fill_area(int left, int top, int right, int bottom, unsigned char c);

    EmuScreen &screen_;
    EmuHost &host_;
    wk_control_t &control_;
    bool sending_ = false;

    AnsiState ansi_state_ = AnsiState::NORMAL;
    int32_t params_[EMU_MAX_PARAMS] = {};
    int param_count_ = 0;
    char param_text_[EMU_MAX_PARAM_CHARS + 1] = {};
    int param_length_ = 0;
    int saved_column_ = 1;
    int saved_row_ = 1;

    AvatarState avatar_state_ = AvatarState::NORMAL;
    bool insert_ = false;
    unsigned char ctrl_l_attribute_ = 7;
    unsigned char repeat_char_ = 0;
    int position_row_ = 0;
    int scroll_lines_ = 0;          // positive up, negative down
    int area_upper_ = 0, area_left_ = 0, area_lower_ = 0;
    unsigned char area_attribute_ = 0;
    unsigned char area_char_ = ' ';
    int area_lines_ = 0;
    unsigned char pattern_[EMU_MAX_PATTERN] = {};
    int pattern_length_ = 0;
    int pattern_fill_ = 0;
};

// The kit's one interpreter, bound to the local screen and the caller's line.
// The caller's bytes go out in one run at the end, followed by a kernel run.
void emu_process(const unsigned char *bytes, size_t length, bool send);
// As emu_process, but the caller's bytes are only gathered, and the kernel
// does not run, until emu_send_gathered: a display file hands the line a
// large piece at a time.  The gathered bytes still go out first whenever the
// interpreter shows a macro's text, waits or ends the session.
void emu_gather(const unsigned char *bytes, size_t length, bool send);
// Adds bytes for the caller, unchanged and uninterpreted, to the gathered ones.
void emu_gather_unchanged(const char *bytes, size_t length);
// Hands the gathered bytes to the line in one call, and the local screen's
// row marks gathered meanwhile to the video thread; no kernel run.
void emu_send_gathered();
// The same a slice at a time, for as long as go_on() says so after each;
// false when it stopped with bytes left, which stay gathered.
bool emu_send_gathered_while(size_t slice, bool (*go_on)());
// Forgets the gathered bytes (a listing was stopped).
void emu_drop_gathered();
// Resets the kit's interpreter (display files do this before each file).
void emu_reset();

}  // namespace wk

#endif
