/*
 * edit_field.cpp - wk_edit_str: one positioned input field with a picture
 * format.
 *
 * Data model: every non-blank character of the format is one position of
 * the field, left to right; text in single or double quotes gives literal
 * positions that hold exactly that character.  At most 80 positions.  The
 * buffer holds the text typed so far (never longer than the field); the
 * cursor is an index into it, from 0 to the text's length.  Screen column
 * of position i is column + i.
 */
#include <cstring>

#include "core/kit_state.h"
#include "comm/caller_keys.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/session.h"

namespace wk {
namespace {

constexpr int MAX_POSITIONS = 80;

// Keys of the field.
constexpr unsigned char CTRL_D = 4, CTRL_E = 5, CTRL_G = 7, BACKSPACE = 8, TAB = 9, ENTER = 13;
constexpr unsigned char CTRL_S = 19, CTRL_V = 22, CTRL_X = 24, CTRL_Y = 25, CTRL_Z = 26;
constexpr unsigned char ESCAPE = 27;

struct Position {
    int format_index;
    bool literal;
};

// What a key asks the field to do.
enum class Action {
    None, Accept, Escape, Previous, Next, Right, Left, Home, End, Insert, Delete,
    Backspace, Erase, Character
};

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool in_set(unsigned char c, const char *set)
{
    return c != 0 && strchr(set, c) != nullptr;
}

// Whether format character f accepts c.  Bytes above 127 are in no class.
bool format_accepts(unsigned char f, unsigned char c)
{
    const bool high = c > 127;
    switch (upper(f)) {
    case '#': return is_digit(c);
    case '%': return is_digit(c) || c == ' ';
    case '9': return is_digit(c) || in_set(c, ".+-");
    case '*': return c >= 32 && !high;
    case 'A': case 'L': case 'U': case 'M': return is_letter(c) || c == ' ';
    case 'C': return is_letter(c) || in_set(c, " ,.*?");
    case 'D': return is_digit(c) || in_set(c, "-/");
    case 'F': return is_letter(c) || is_digit(c) || in_set(c, "!#$&'(*-.:>?@\\_{}~");
    case 'H': return is_digit(c) || in_set(upper(c), "ABCDEF");
    case 'T': return is_digit(c) || in_set(c, "-() ");
    case 'W': return is_letter(c) || in_set(c, ":.\\*?");
    case 'X': return is_letter(c) || is_digit(c) || c == ' ';
    case 'Y': return in_set(c, "YyNn");
    default: return true;
    }
}

class Field {
public:
    Field(char *buffer, const char *format, int row, int column, unsigned char normal,
          unsigned char highlight, char blank, int flags)
        : buf_(buffer), fmt_(format), row_(row), col_(column), normal_(normal),
          highlight_(highlight), blank_(static_cast<unsigned char>(blank)), flags_(flags)
    {
    }
    // Reads the format; false when it has no positions or too many.
    bool parse();
    int run();

private:
    bool has(int flag) const { return (flags_ & flag) != 0; }
    bool literal(int p) const { return positions_[p].literal; }
    unsigned char literal_char(int p) const { return fmt_[positions_[p].format_index]; }
    bool full() const { return length_ == count_; }
    bool valid(int p, unsigned char c) const;
    unsigned char converted(int p, unsigned char c) const;

    // Screen.
    void move_to(int p) const { wk_set_cursor(row_, col_ + p); }
    void show(unsigned char c) const { wk_putch(has(ES_MASKED) ? blank_ : c); }
    void show_text(int from) const;
    void show_rest_of_field() const;
    void draw_at_entry();
    void redraw_at_exit();

    // Keys.
    int read_key();
    static Action action_of(int key, unsigned char *character);
    bool finish(bool cancelled);

    // Editing.
    void right();
    void left();
    void toggle_insert();
    void delete_at_cursor();
    void backspace();
    void erase();
    void enter_character(unsigned char c);
    bool store(unsigned char c);
    void put_literal();
    void set_length(int length);

    char *buf_;
    const char *fmt_;
    int row_, col_;
    unsigned char normal_, highlight_, blank_;
    int flags_;
    Position positions_[MAX_POSITIONS] = {};
    int count_ = 0;
    unsigned char fill_ = ' ';
    char saved_[MAX_POSITIONS + 1] = {};
    int length_ = 0;
    int cursor_ = 0;
    bool insert_ = true;
    int keys_read_ = 0;
};

bool Field::parse()
{
    char quote = 0;
    for (int i = 0; fmt_[i]; ++i) {
        const char c = fmt_[i];
        if (quote != 0 && c == quote) {
            quote = 0;
            continue;
        }
        if (quote == 0 && (c == '\'' || c == '"')) {
            quote = c;
            continue;
        }
        if (quote == 0 && c == ' ')
            continue;
        if (count_ == MAX_POSITIONS)
            return false;
        positions_[count_++] = {i, quote != 0};
    }
    return count_ > 0;
}

bool Field::valid(int p, unsigned char c) const
{
    if (literal(p))
        return c == literal_char(p);
    return format_accepts(static_cast<unsigned char>(fmt_[positions_[p].format_index]), c);
}

// The character as position p stores it, by the position's case rule.
unsigned char Field::converted(int p, unsigned char c) const
{
    if (literal(p))
        return c;
    switch (upper(static_cast<unsigned char>(fmt_[positions_[p].format_index]))) {
    case 'L':
        return lower(c);
    case 'U': case 'C': case 'F': case 'Y':
        return upper(c);
    case 'M': {
        // Capitals start the field, follow a literal, or follow a word break.
        const bool word_start = p == 0 || literal(p - 1) || in_set(buf_[p - 1], " .,-");
        return word_start ? upper(c) : lower(c);
    }
    default:
        return c;
    }
}

void Field::show_text(int from) const
{
    for (int i = from; i < length_; ++i)
        show(static_cast<unsigned char>(buf_[i]));
}

// The empty part of the field and one fill character after it.
void Field::show_rest_of_field() const
{
    if (has(ES_FIXED_LITERALS)) {
        for (int p = length_; p < count_; ++p)
            wk_putch(literal(p) ? literal_char(p) : fill_);
        wk_putch(fill_);
    } else {
        for (int i = length_; i <= count_; ++i)
            wk_putch(fill_);
    }
}

void Field::draw_at_entry()
{
    move_to(0);
    show_text(0);
    show_rest_of_field();
    move_to(cursor_);
}

void Field::redraw_at_exit()
{
    wk_set_attrib(normal_);
    move_to(0);
    show_text(0);
    if (has(ES_KEEP_BLANKS)) {
        show_rest_of_field();
    } else {
        for (int i = length_; i <= count_; ++i)
            wk_putch(' ');
    }
}

// The next key through the kit's key reader: a caller's sequences and the
// local keyboard's scan codes as named keys (comm/caller_keys.h).
int Field::read_key()
{
    ++keys_read_;
    return wk::read_key();
}

Action Field::action_of(int key, unsigned char *character)
{
    switch (key) {
    case ENTER: case CTRL_Z: return Action::Accept;
    case ESCAPE: return Action::Escape;
    case 0: return Action::None;  // no key (the session ended under the field)
    case PC_UP: case PC_SHIFT_TAB: return Action::Previous;
    case PC_DOWN: return Action::Next;
    case PC_RIGHT: return Action::Right;
    case PC_LEFT: return Action::Left;
    case PC_HOME: return Action::Home;
    case PC_END: return Action::End;
    case PC_INSERT: return Action::Insert;
    case PC_DELETE: return Action::Delete;
    case CTRL_E: return Action::Previous;
    case TAB: case CTRL_X: return Action::Next;
    case CTRL_D: return Action::Right;
    case CTRL_S: return Action::Left;
    case CTRL_V: return Action::Insert;
    case CTRL_G: return Action::Delete;
    case BACKSPACE: return Action::Backspace;
    case CTRL_Y: return Action::Erase;
    default:
        if (key > 0xFF)
            return Action::None;  // function keys and the like
        *character = static_cast<unsigned char>(key);
        return Action::Character;
    }
}

// Ends editing when the text allows it (a cancel always); false to go on.
bool Field::finish(bool cancelled)
{
    // A cancel restores the caller's own text, so it is never refused.
    if (!cancelled) {
        if (has(ES_MUST_FILL) && !full())
            return false;
        for (int p = 0; p < length_; ++p)
            if (!valid(p, static_cast<unsigned char>(buf_[p])))
                return false;
    }
    bool changed = false;
    for (int p = 0; p < length_; ++p) {
        const char c = static_cast<char>(converted(p, static_cast<unsigned char>(buf_[p])));
        changed = changed || c != buf_[p];
        buf_[p] = c;
    }
    if (has(ES_LITERALS_ONLY_EMPTY) && length_ > 0) {
        bool only_literals = true;
        for (int p = 0; p < length_; ++p)
            only_literals = only_literals && literal(p);
        if (only_literals) {
            set_length(0);
            changed = true;
        }
    }
    if (changed || cancelled || !has(ES_NO_REDRAW))
        redraw_at_exit();
    return true;
}

void Field::set_length(int length)
{
    length_ = length;
    buf_[length_] = '\0';
    if (cursor_ > length_)
        cursor_ = length_;
}

void Field::right()
{
    if (cursor_ < length_)
        move_to(++cursor_);
}

void Field::left()
{
    if (cursor_ == 0)
        return;
    --cursor_;
    if (has(ES_FIXED_LITERALS))
        while (cursor_ > 0 && literal(cursor_))
            --cursor_;
    move_to(cursor_);
}

void Field::toggle_insert()
{
    if (!has(ES_OVERWRITE_ONLY) && !has(ES_FIXED_LITERALS))
        insert_ = !insert_;
}

void Field::delete_at_cursor()
{
    if (has(ES_OVERWRITE_ONLY) || has(ES_FIXED_LITERALS) || cursor_ >= length_)
        return;
    memmove(buf_ + cursor_, buf_ + cursor_ + 1, static_cast<size_t>(length_ - cursor_));
    --length_;
    move_to(cursor_);
    show_text(cursor_);
    wk_putch(fill_);
    // The character that moved under the cursor may need another case.
    if (cursor_ < length_) {
        const unsigned char c = static_cast<unsigned char>(buf_[cursor_]);
        if (valid(cursor_, c) && converted(cursor_, c) != c) {
            buf_[cursor_] = static_cast<char>(converted(cursor_, c));
            move_to(cursor_);
            show(static_cast<unsigned char>(buf_[cursor_]));
        }
    }
    move_to(cursor_);
}

void Field::backspace()
{
    if (cursor_ == 0)
        return;
    if (has(ES_FIXED_LITERALS)) {
        bool only_literals = true;
        for (int p = 0; p < cursor_; ++p)
            only_literals = only_literals && literal(p);
        if (only_literals)
            return;
    }
    if (cursor_ < length_) {
        if (has(ES_OVERWRITE_ONLY) || has(ES_FIXED_LITERALS))
            return;
        move_to(--cursor_);
        delete_at_cursor();
        return;
    }
    // At the end of the text; a fixed literal goes together with what
    // stands before it.
    do {
        set_length(length_ - 1);
    } while (has(ES_FIXED_LITERALS) && length_ > 0 && literal(length_));
    cursor_ = length_;
    move_to(cursor_);
    wk_putch(fill_);
    move_to(cursor_);
}

void Field::erase()
{
    move_to(0);
    for (int i = 0; i < length_; ++i)
        wk_putch(fill_);
    cursor_ = 0;
    set_length(0);
    move_to(0);
}

// Shows and stores c at the cursor; false when the field has no room.
bool Field::store(unsigned char c)
{
    const int p = cursor_;
    if (p == length_ || insert_) {
        if (full())
            return false;
        show(c);
        if (p < length_) {
            // Insert: the rest moves one place right (masked, it all looks
            // alike, so one more mask character is enough).
            if (has(ES_MASKED)) {
                move_to(length_);
                show(c);
            } else {
                show_text(p);
            }
            memmove(buf_ + p + 1, buf_ + p, static_cast<size_t>(length_ - p));
        }
        buf_[p] = static_cast<char>(c);
        set_length(length_ + 1);
        if (p + 1 < length_)
            move_to(p + 1);
    } else {
        show(c);
        buf_[p] = static_cast<char>(c);
    }
    cursor_ = p + 1;
    return true;
}

// The cursor stands on a literal position: step over the literal the text
// already holds there, or type it.
void Field::put_literal()
{
    const unsigned char lit = literal_char(cursor_);
    if (cursor_ < length_ && static_cast<unsigned char>(buf_[cursor_]) == lit)
        move_to(++cursor_);
    else if (!store(lit))
        cursor_ = count_;  // no room: nothing more fits
}

void Field::enter_character(unsigned char c)
{
    if (has(ES_FIRST_KEY_CLEARS) && keys_read_ == 1)
        erase();
    while (cursor_ < count_ && !valid(cursor_, c)) {
        if (!literal(cursor_))
            return;  // not accepted here
        put_literal();  // then try c at the next position
    }
    if (cursor_ >= count_ || !store(converted(cursor_, c)))
        return;
    while (cursor_ < count_ && literal(cursor_))
        put_literal();
}

int Field::run()
{
    const int kept = has(ES_KEEP_TEXT) ? static_cast<int>(strnlen(buf_, count_)) : 0;
    buf_[kept] = '\0';
    length_ = cursor_ = kept;
    memcpy(saved_, buf_, static_cast<size_t>(kept) + 1);
    wk_set_attrib(highlight_);
    fill_ = has(ES_MASKED) ? ' ' : blank_;
    insert_ = !has(ES_OVERWRITE_ONLY) && !has(ES_FIXED_LITERALS);
    if (!has(ES_NO_REDRAW))
        draw_at_entry();
    bool handled_a_key = false;
    for (;;) {
        if (handled_a_key && has(ES_AUTO_ACCEPT) && full() && finish(false))
            return ES_RESULT_ACCEPTED;
        if (has(ES_FIXED_LITERALS) && cursor_ < count_ && literal(cursor_)) {
            put_literal();
            continue;
        }
        const int key = read_key();
        if (!initialised())
            return ES_RESULT_CANCELLED;  // the session ended under the field
        handled_a_key = true;
        unsigned char character = 0;
        switch (action_of(key, &character)) {
        case Action::None: break;
        case Action::Accept:
            if (finish(false))
                return ES_RESULT_ACCEPTED;
            break;
        case Action::Escape:
            if (has(ES_ESC_CANCELS)) {
                memcpy(buf_, saved_, strlen(saved_) + 1);
                length_ = cursor_ = static_cast<int>(strlen(saved_));
                finish(true);
                return ES_RESULT_CANCELLED;
            }
            break;
        case Action::Previous:
            if (has(ES_FIELD_KEYS) && finish(false))
                return ES_RESULT_PREVIOUS_FIELD;
            break;
        case Action::Next:
            if (has(ES_FIELD_KEYS) && finish(false))
                return ES_RESULT_NEXT_FIELD;
            break;
        case Action::Right: right(); break;
        case Action::Left: left(); break;
        case Action::Home: move_to(cursor_ = 0); break;
        case Action::End: move_to(cursor_ = length_); break;
        case Action::Insert: toggle_insert(); break;
        case Action::Delete: delete_at_cursor(); break;
        case Action::Backspace: backspace(); break;
        case Action::Erase: erase(); break;
        case Action::Character: enter_character(character); break;
        }
    }
}

}  // namespace
}  // namespace wk

extern "C" WK_API int wk_edit_str(char *buffer, const char *format, int row, int column,
                                  unsigned char normal, unsigned char highlight, char blank,
                                  int flags)
{
    wk::ensure_init();
    if (buffer == nullptr || format == nullptr || row < 1 || column < 1)
        return ES_RESULT_BAD_ARGUMENTS;
    wk::Field field(buffer, format, row, column, normal, highlight, blank, flags);
    if (!field.parse())
        return ES_RESULT_BAD_ARGUMENTS;
    return field.run();
}
