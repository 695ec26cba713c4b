/*
 * rip_areas.cpp - the table of saved screen areas.
 *
 * A slot holds an area's text cells (2 bytes a cell plus an end byte) and,
 * when it was saved for a RIP caller, the base name of the icons in which
 * the caller's terminal keeps the pixels under it.  The terminal stores
 * an area in horizontal bands of at most BAND_PIXELS pixels, one icon per
 * band, named by the base and a band letter ("$FTMP3A", "$FTMP3B", ...).
 * Handles are slot numbers 1-50; 0 is none.
 */
#include <cstdio>
#include <cstdint>
#include <new>

#include "jambkit.h"
#include "rip/rip.h"
#include "rip/rip_layer.h"

namespace {

constexpr int SLOTS = 50;
constexpr int LAST_ROW = 23;
constexpr int LAST_COLUMN = 80;
constexpr int BAND_PIXELS = 56000;

struct SavedArea {
    int32_t text_mode = 0;  // 1: saved while RIP was off
    unsigned char *cells = nullptr;
    char icon_base[8] = {};
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};

SavedArea slots[SLOTS];

bool valid_area(int left, int top, int right, int bottom)
{
    return top >= 1 && bottom <= LAST_ROW && left >= 1 && right <= LAST_COLUMN && top <= bottom &&
           left <= right;
}

bool caller_has_graphics()
{
    return wk_control.user_ansi || wk_control.user_rip;
}

void free_slot(SavedArea &slot)
{
    delete[] slot.cells;
    slot = SavedArea{};
}

// The pixel bands of an area, as saved and restored on the terminal.
struct Bands {
    explicit Bands(const SavedArea &area)
        : x0(text_x(area.left, -8)), x1(text_x(area.right, 8)), y(text_y(area.top, -2)),
          y_end(text_y(area.bottom + 1, 2))
    {
    }
    // Calls band(letter, y, band_end) for each band from the top.
    template <typename F> void each(F band) const
    {
        const int rows_per_band = BAND_PIXELS / (x1 - x0);
        char letter = 'A';
        int top = y;
        do {
            const int band_end = top + rows_per_band < y_end ? top + rows_per_band : y_end;
            band(letter++, top, band_end);
            top = band_end + 1;
        } while (top < y_end);
    }
    int x0, x1, y, y_end;
};

std::string icon_name(const SavedArea &area, char letter, const char *extension)
{
    char name[16];
    snprintf(name, sizeof name, "%s%c%s", area.icon_base, letter, extension);
    return name;
}

void save_on_terminal(const SavedArea &area)
{
    const Bands bands(area);
    bands.each([&](char letter, int top, int band_end) {
        rip_get_image(bands.x0, top, bands.x1, band_end);
        rip_write_icon(icon_name(area, letter, "").c_str());
    });
}

// Loads each band back; then a tiny image overwrites the icon file so the
// terminal does not keep the temporary pictures.
void restore_on_terminal(const SavedArea &area)
{
    const Bands bands(area);
    bands.each([&](char letter, int top, int) {
        rip_load_icon(bands.x0, top, 0, true, icon_name(area, letter, ".ICN").c_str());
        rip_get_image(1, 1, 2, 2);
        rip_write_icon(icon_name(area, letter, "").c_str());
    });
}

void restore_failed(const char *message)
{
    wk_printf("%s", message);
    wk_get_key(1);
}

}  // namespace

namespace rip_layer {

void reset_saved_areas()
{
    for (SavedArea &slot : slots)
        free_slot(slot);
}

}  // namespace rip_layer

void *rip_save_area(int left, int top, int right, int bottom, void **handle)
{
    void *result = nullptr;
    if (handle)
        *handle = nullptr;
    if (!caller_has_graphics() || !valid_area(left, top, right, bottom))
        return nullptr;
    int index = 0;
    while (index < SLOTS && slots[index].cells)
        ++index;
    if (index == SLOTS)
        return nullptr;
    SavedArea &slot = slots[index];
    slot.text_mode = wk_control.user_rip ? 0 : 1;
    slot.top = top;
    slot.left = left;
    slot.bottom = bottom;
    slot.right = right;
    snprintf(slot.icon_base, sizeof slot.icon_base, "$FTMP%d", index);
    const size_t size = static_cast<size_t>(right - left + 1) * (bottom - top + 1) * 2 + 1;
    slot.cells = new (std::nothrow) unsigned char[size];
    if (!slot.cells || !wk_gettext(left, top, right, bottom, slot.cells)) {
        wk_disp_str("Unable to save screen!\a");
        free_slot(slot);
        return nullptr;
    }
    if (wk_control.user_rip)
        save_on_terminal(slot);
    result = reinterpret_cast<void *>(static_cast<intptr_t>(index + 1));
    if (handle)
        *handle = result;
    return result;
}

int rip_restore_area(int, int, int, int, void *handle)
{
    const intptr_t number = reinterpret_cast<intptr_t>(handle);
    if (!caller_has_graphics() || number < 1 || number > SLOTS || !slots[number - 1].cells)
        return 0;
    SavedArea &slot = slots[number - 1];
    if (!valid_area(slot.left, slot.top, slot.right, slot.bottom) ||
        (slot.text_mode != 0 && slot.text_mode != 1))
        return 0;
    bool restored = true;
    if (wk_control.user_rip && slot.text_mode == 0) {
        if (phys_puttext(slot.left, slot.top, slot.right, slot.bottom, slot.cells))
            restore_on_terminal(slot);
        else {
            restore_failed("\n\rScreen restore failed!");
            restored = false;
        }
    } else if (!wk_puttext(slot.left, slot.top, slot.right, slot.bottom, slot.cells)) {
        restore_failed("\n\rANSI restore failed!");
        restored = false;
    }
    free_slot(slot);
    return restored ? 1 : 0;
}
