/*
 * local_screen.cpp - the local screen image and the phys_ operations.
 *
 * Writers store cells straight into the image without a lock; the changed
 * rows are marked under the dirty mutex, and the video thread shows marked
 * rows.  A row caught half-written is still marked, so the next refresh
 * shows it whole.
 */
#include "screen/local_screen.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/kit_state.h"
#include "jambkit/control.h"
#include "jambkit/screen.h"
#include "platform/console.h"
#include "platform/sync.h"
#include "screen/screen_sink.h"

namespace wk {
namespace {

constexpr uint32_t DIRTY_LOCK_MS = 2000;
constexpr size_t SHADOW_BYTES = SCREEN_BYTES + 2;
constexpr int CPRINTF_BUFFER = 84;

struct Window {
    int left = 0, top = 0, right = SCREEN_COLUMNS - 1, bottom = SCREEN_ROWS - 1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Rows touched by one operation, marked together when it ends.
struct RowSpan {
    int first = SCREEN_ROWS;
    int last = -1;
    void add(int a, int b)
    {
        first = std::min(first, a);
        last = std::max(last, b);
    }
};

uint8_t console_image[SCREEN_BYTES];
uint8_t *shadow_image = nullptr;
uint8_t *active = console_image;

Window window;
int cursor_x = 0, cursor_y = 0;  // relative to the window
uint8_t attribute = 7;
bool scrolling = true;

plat::TimedMutex dirty_lock;
bool dirty[SCREEN_ROWS];
std::atomic<bool> cursor_moved{false};
// Wakes the video thread for a change; posted once until the thread has
// taken the changes, so a burst of output costs one post.
plat::Event changed;
std::atomic<bool> change_noted{false};

void note_change()
{
    if (!change_noted.exchange(true))
        changed.post();
}
std::atomic<bool> cursor_visible{true};

uint8_t *cell(int screen_column, int screen_row)
{
    return active + (screen_row * SCREEN_COLUMNS + screen_column) * 2;
}

void fill_image(uint8_t *image, uint8_t attr)
{
    for (size_t i = 0; i < SCREEN_BYTES; i += 2) {
        image[i] = ' ';
        image[i + 1] = attr;
    }
}

// The static image starts blank, as the console does.
struct BlankAtLoad {
    BlankAtLoad() { fill_image(console_image, 7); }
} blank_at_load;

// What the program thread has drawn while it gathers its marks.
struct GatheredMarks {
    int depth = 0;
    RowSpan rows;
    bool cursor_moved = false;
};
GatheredMarks gathered;

void mark(const RowSpan &span)
{
    if (span.last < 0)
        return;
    if (gathered.depth > 0)
        gathered.rows.add(span.first, span.last);
    else
        screen_mark_rows(span.first, span.last);
}

// Hands what was gathered to the video thread.
void publish_marks()
{
    const RowSpan rows = gathered.rows;
    const bool moved = gathered.cursor_moved;
    gathered.rows = RowSpan();
    gathered.cursor_moved = false;
    if (rows.last >= 0)
        screen_mark_rows(rows.first, rows.last);
    if (moved && cursor_visible) {
        cursor_moved = true;
        note_change();
    }
}

void note_cursor_move()
{
    if (gathered.depth > 0) {
        gathered.cursor_moved = true;
    } else if (cursor_visible) {
        cursor_moved = true;
        note_change();
    }
}

void clamp_cursor()
{
    cursor_x = std::min(cursor_x, window.width() - 1);
    cursor_y = std::min(cursor_y, window.height() - 1);
}

// Blanks columns left..right of one screen row in the current attribute.
void blank_cells(int screen_row, int left, int right)
{
    for (int x = left; x <= right; ++x) {
        uint8_t *c = cell(x, screen_row);
        c[0] = ' ';
        c[1] = attribute;
    }
}

void scroll_window_up(RowSpan &span)
{
    const size_t bytes = static_cast<size_t>(window.width()) * 2;
    if (window.width() == SCREEN_COLUMNS)  // the rows lie end to end: one move
        memmove(cell(0, window.top), cell(0, window.top + 1), bytes * window.bottom - bytes * window.top);
    else
        for (int y = window.top; y < window.bottom; ++y)
            memmove(cell(window.left, y), cell(window.left, y + 1), bytes);
    blank_cells(window.bottom, window.left, window.right);
    span.add(window.top, window.bottom);
}

// Next row, or a scroll (when on) at the bottom of the window.
void line_feed(RowSpan &span)
{
    if (cursor_y < window.height() - 1)
        ++cursor_y;
    else if (scrolling)
        scroll_window_up(span);
}

bool is_cursor_control(uint8_t ch)
{
    return ch == 7 || ch == 8 || ch == 10 || ch == 13;
}

void control_byte(uint8_t ch, RowSpan &span)
{
    switch (ch) {
    case 7:  // bell
        plat::console_beep();
        screen_sink_beep();
        break;
    case 8:  // backspace, never past column 0
        if (cursor_x > 0)
            --cursor_x;
        break;
    case 10:  // line feed; the column stays
        line_feed(span);
        break;
    default:  // carriage return
        cursor_x = 0;
        break;
    }
}

// Stores characters from the cursor towards the window's right edge, as
// many as fit before the edge or the next cursor control; returns how many.
size_t store_characters(const uint8_t *bytes, size_t length, RowSpan &span)
{
    const int row = window.top + cursor_y;
    uint8_t *c = cell(window.left + cursor_x, row);
    const size_t room = static_cast<size_t>(window.width() - cursor_x);
    const size_t limit = std::min(length, room);
    size_t n = 0;
    for (; n < limit && !is_cursor_control(bytes[n]); ++n, c += 2) {
        c[0] = bytes[n];
        c[1] = attribute;
    }
    if (n == 0)
        return 0;
    span.add(row, row);
    cursor_x += static_cast<int>(n);
    if (cursor_x >= window.width()) {  // wrap
        cursor_x = 0;
        line_feed(span);
    }
    return n;
}

// Writes bytes at the cursor by the rules of phys_putch: BEL, BS, LF and CR
// act, everything else is a character, with wrap at the right edge of the
// window and a scroll (when on) below its bottom.  The window and the
// attribute stay as they are for the whole run, so plain characters go in
// row pieces and the cursor is noted once.
void put_bytes(const uint8_t *bytes, size_t length, RowSpan &span)
{
    clamp_cursor();
    bool moved = false;  // a bell alone leaves the cursor where it is
    while (length > 0) {
        size_t n = store_characters(bytes, length, span);
        if (n == 0) {
            control_byte(bytes[0], span);
            n = 1;
        }
        moved = moved || n > 1 || bytes[0] != 7;
        bytes += n;
        length -= n;
    }
    if (moved)
        note_cursor_move();
}

bool inside_screen(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= SCREEN_COLUMNS && bottom <= SCREEN_ROWS &&
           left <= right && top <= bottom;
}

bool inside_window(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= window.width() && bottom <= window.height() &&
           left <= right && top <= bottom;
}

// Copies between a cell block and the active image; screen positions, 1-based.
void copy_out(int left, int top, int right, int bottom, uint8_t *dest)
{
    const size_t bytes = static_cast<size_t>(right - left + 1) * 2;
    for (int y = top; y <= bottom; ++y, dest += bytes)
        memcpy(dest, cell(left - 1, y - 1), bytes);
}

void copy_in(int left, int top, int right, int bottom, const uint8_t *src)
{
    const size_t bytes = static_cast<size_t>(right - left + 1) * 2;
    for (int y = top; y <= bottom; ++y, src += bytes)
        memcpy(cell(left - 1, y - 1), src, bytes);
    RowSpan span;
    span.add(top - 1, bottom - 1);
    mark(span);
}

// Writes text in one attribute at a screen position, cut at the right edge.
void put_text_at(int screen_column, int screen_row, const char *text, uint8_t attr)
{
    for (; *text && screen_column < SCREEN_COLUMNS; ++text, ++screen_column) {
        uint8_t *c = cell(screen_column, screen_row);
        c[0] = static_cast<uint8_t>(*text);
        c[1] = attr;
    }
}

// Header of a block saved by phys_draw_titled_box; the cells follow it.
struct SavedArea {
    int left, top, right, bottom;
    uint8_t *cells() { return reinterpret_cast<uint8_t *>(this + 1); }
};

void draw_frame_row(int left, int right, int row, uint8_t first, uint8_t middle,
                    uint8_t last, uint8_t attr)
{
    for (int x = left; x <= right; ++x) {
        uint8_t *c = cell(x - 1, row - 1);
        c[0] = x == left ? first : x == right ? last : middle;
        c[1] = attr;
    }
}

}  // namespace

bool screen_start()
{
    wk_control_t &c = WK_CONTROL;
    if (c.baud == 0)
        c.no_blanking = 1;
    if (!c.no_blanking && shadow_image == nullptr) {
        shadow_image = new (std::nothrow) uint8_t[SHADOW_BYTES];
        if (shadow_image == nullptr)
            c.no_blanking = 1;
    }
    active = console_image;
    window = Window();
    attribute = 7;
    scrolling = true;
    fill_image(console_image, 7);
    cursor_x = cursor_y = 0;
    cursor_visible = true;
    cursor_moved = true;
    if (dirty_lock.lock_for(DIRTY_LOCK_MS)) {
        std::fill(std::begin(dirty), std::end(dirty), false);
        dirty_lock.unlock();
    }
    note_change();
    c.display_blanked = 0;
    return true;
}

const uint8_t *screen_console_image()
{
    return console_image;
}

const uint8_t *screen_active_image()
{
    return active;
}

void screen_write(const uint8_t *bytes, size_t length)
{
    RowSpan span;
    put_bytes(bytes, length, span);
    mark(span);
}

void screen_gather_marks()
{
    ++gathered.depth;
}

void screen_release_marks()
{
    if (gathered.depth > 0 && --gathered.depth == 0)
        publish_marks();
}

void screen_mark_rows(int first, int last)
{
    // Marks stand for rows of the console image; the shadow is never shown.
    if (active != console_image)
        return;
    first = std::max(first, 0);
    last = std::min(last, SCREEN_ROWS - 1);
    if (!dirty_lock.lock_for(DIRTY_LOCK_MS))
        return;
    for (int row = first; row <= last; ++row)
        dirty[row] = true;
    dirty_lock.unlock();
    note_change();
}

plat::Event &screen_change_event()
{
    return changed;
}

bool screen_take_dirty(bool rows[SCREEN_ROWS])
{
    // Reset before the marks are taken: a change made after this posts
    // again, one made before is in the rows taken here.
    changed.reset();
    change_noted = false;
    if (!dirty_lock.lock_for(DIRTY_LOCK_MS))
        return false;
    std::copy(std::begin(dirty), std::end(dirty), rows);
    std::fill(std::begin(dirty), std::end(dirty), false);
    dirty_lock.unlock();
    return true;
}

bool screen_take_cursor_moved()
{
    return cursor_moved.exchange(false);
}

// The video thread reads the cursor while the program's thread moves it,
// without a lock, as it reads the image: a read in the middle of a change
// is put right by the next refresh.  The result is always on the screen.
__attribute__((no_sanitize("thread"))) void screen_cursor(int *column, int *row, bool *visible)
{
    const volatile Window &w = window;
    const int x = *static_cast<const volatile int *>(&cursor_x);
    const int y = *static_cast<const volatile int *>(&cursor_y);
    *column = std::min(std::max(w.left + std::min(x, w.right - w.left), 0), SCREEN_COLUMNS - 1);
    *row = std::min(std::max(w.top + std::min(y, w.bottom - w.top), 0), SCREEN_ROWS - 1);
    *visible = cursor_visible;
}

void screen_draw_to_console()
{
    if (WK_CONTROL.display_blanked)
        active = console_image;
}

void screen_draw_to_shadow()
{
    if (WK_CONTROL.display_blanked && shadow_image != nullptr)
        active = shadow_image;
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void phys_gotoxy(int column, int row)
{
    // 0 wraps to 255 as a byte and so lands on the last column or row.
    const uint8_t x = static_cast<uint8_t>(column - 1);
    const uint8_t y = static_cast<uint8_t>(row - 1);
    cursor_x = std::min<int>(x, window.width() - 1);
    cursor_y = std::min<int>(y, window.height() - 1);
    note_cursor_move();
}

extern "C" WK_API int phys_setattrib(int attr)
{
    attribute = static_cast<uint8_t>(attr);
    return attribute;
}

extern "C" WK_API void phys_setscroll(int on)
{
    scrolling = on != 0;
}

extern "C" WK_API void phys_setwindow(int left, int top, int right, int bottom)
{
    if (!inside_screen(left, top, right, bottom))
        return;
    window.left = left - 1;
    window.top = top - 1;
    window.right = right - 1;
    window.bottom = bottom - 1;
    clamp_cursor();
    note_cursor_move();
}

extern "C" WK_API void phys_gettextinfo(wk_text_info *info)
{
    if (info == nullptr)
        return;
    clamp_cursor();
    info->winleft = static_cast<unsigned char>(window.left + 1);
    info->wintop = static_cast<unsigned char>(window.top + 1);
    info->winright = static_cast<unsigned char>(window.right + 1);
    info->winbottom = static_cast<unsigned char>(window.bottom + 1);
    info->attribute = attribute;
    info->curx = static_cast<unsigned char>(cursor_x + 1);
    info->cury = static_cast<unsigned char>(cursor_y + 1);
}

extern "C" WK_API void phys_showcursor(int on)
{
    const bool visible = on != 0;
    if (cursor_visible.exchange(visible) != visible) {
        cursor_moved = true;
        note_change();
    }
}

extern "C" WK_API int wk_wherex(void)
{
    clamp_cursor();
    return cursor_x + 1;
}

extern "C" WK_API int wk_wherey(void)
{
    clamp_cursor();
    return cursor_y + 1;
}

extern "C" WK_API int wk_get_attrib(void)
{
    return attribute;
}

extern "C" WK_API void wk_hide_cursor(void)
{
    phys_showcursor(0);
}

extern "C" WK_API void wk_show_cursor(void)
{
    phys_showcursor(1);
}

extern "C" WK_API void phys_putch(int ch)
{
    const uint8_t byte = static_cast<uint8_t>(ch);
    screen_write(&byte, 1);
}

extern "C" WK_API void phys_cputs(const char *text)
{
    if (text != nullptr)
        screen_write(reinterpret_cast<const uint8_t *>(text), strlen(text));
}

extern "C" WK_API int phys_cprintf(const char *format, ...)
{
    if (format == nullptr)
        return 0;
    char text[CPRINTF_BUFFER];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return 0;
    phys_cputs(text);
    return std::min(n, CPRINTF_BUFFER - 1);
}

extern "C" WK_API void phys_clrscr(void)
{
    for (int y = window.top; y <= window.bottom; ++y)
        blank_cells(y, window.left, window.right);
    RowSpan span;
    span.add(window.top, window.bottom);
    mark(span);
    cursor_x = cursor_y = 0;
    note_cursor_move();
}

extern "C" WK_API void phys_clreol(void)
{
    clamp_cursor();
    const int row = window.top + cursor_y;
    blank_cells(row, window.left + cursor_x, window.right);
    RowSpan span;
    span.add(row, row);
    mark(span);
}

extern "C" WK_API int phys_puttext(int left, int top, int right, int bottom, const void *cells)
{
    if (cells == nullptr || !inside_window(left, top, right, bottom))
        return 0;
    copy_in(left + window.left, top + window.top, right + window.left, bottom + window.top,
            static_cast<const uint8_t *>(cells));
    return 1;
}

extern "C" WK_API int phys_gettext(int left, int top, int right, int bottom, void *cells)
{
    if (cells == nullptr || !inside_screen(left, top, right, bottom))
        return 0;
    copy_out(left, top, right, bottom, static_cast<uint8_t *>(cells));
    return 1;
}

extern "C" WK_API int phys_copy_area(int left, int top, int right, int bottom, int to_left,
                                     int to_top)
{
    const int to_right = to_left + right - left;
    const int to_bottom = to_top + bottom - top;
    if (!inside_window(left, top, right, bottom) ||
        !inside_window(to_left, to_top, to_right, to_bottom))
        return 0;
    const size_t bytes = static_cast<size_t>(right - left + 1) * (bottom - top + 1) * 2;
    uint8_t *block = new (std::nothrow) uint8_t[bytes];
    if (block == nullptr)
        return 0;
    copy_out(left + window.left, top + window.top, right + window.left, bottom + window.top,
             block);
    copy_in(to_left + window.left, to_top + window.top, to_right + window.left,
            to_bottom + window.top, block);
    delete[] block;
    return 1;
}

extern "C" WK_API void *phys_draw_titled_box(int left, int top, int right, int bottom,
                                             int frame_attribute, const char *title,
                                             int title_attribute)
{
    if (!inside_screen(left, top, right, bottom) || right - left < 1 || bottom - top < 1)
        return nullptr;
    const size_t bytes = static_cast<size_t>(right - left + 1) * (bottom - top + 1) * 2;
    void *memory = ::operator new(sizeof(SavedArea) + bytes, std::nothrow);
    if (memory == nullptr)
        return nullptr;
    SavedArea *saved = static_cast<SavedArea *>(memory);
    *saved = SavedArea{left, top, right, bottom};
    copy_out(left, top, right, bottom, saved->cells());

    const uint8_t frame = static_cast<uint8_t>(frame_attribute);
    draw_frame_row(left, right, top, 214, 196, 183, frame);
    for (int y = top + 1; y < bottom; ++y)
        draw_frame_row(left, right, y, 186, ' ', 186, frame);
    draw_frame_row(left, right, bottom, 211, 196, 189, frame);
    if (title != nullptr && *title) {
        const int inner = right - left - 1;
        const int length = std::min(static_cast<int>(strlen(title)), inner);
        char cut[SCREEN_COLUMNS + 1];
        memcpy(cut, title, static_cast<size_t>(length));
        cut[length] = '\0';
        put_text_at(left + (inner - length) / 2, top - 1, cut,
                    static_cast<uint8_t>(title_attribute));
    }
    RowSpan span;
    span.add(top - 1, bottom - 1);
    mark(span);
    return saved;
}

extern "C" WK_API void phys_restore_area(void *area)
{
    if (area == nullptr)
        return;
    SavedArea *saved = static_cast<SavedArea *>(area);
    copy_in(saved->left, saved->top, saved->right, saved->bottom, saved->cells());
    ::operator delete(area);
}

extern "C" WK_API void wk_blank_display(const char *text)
{
    init_if_needed();
    wk_control_t &c = WK_CONTROL;
    if (c.no_blanking || c.display_blanked || shadow_image == nullptr)
        return;
    if (text == nullptr)
        text = "";
    fill_image(console_image, 7);
    const int length = static_cast<int>(strlen(text));
    put_text_at(std::max(0, 39 - length / 2), 1, text, 7);
    screen_mark_rows(0, SCREEN_ROWS - 1);
    c.display_blanked = 1;
    active = shadow_image;
    fill_image(shadow_image, 7);
    cursor_x = cursor_y = 0;
    phys_showcursor(0);
}

extern "C" WK_API void wk_restore_display(void)
{
    init_if_needed();
    wk_control_t &c = WK_CONTROL;
    if (!c.display_blanked || active != shadow_image)
        return;
    c.display_blanked = 0;
    active = console_image;
    phys_clrscr();
    phys_showcursor(1);
}
