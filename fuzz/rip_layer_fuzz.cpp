/*
 * rip_layer_fuzz.cpp - the door's RIP layer formatting random numbers and
 * texts.  The first byte picks the operation, the next 24 bytes give twelve
 * numbers, the rest is the text.  Whatever the values, every byte the
 * caller is sent must pass the RIP checker; numbers that do not fit their
 * fields may only become blank fields, and when every number and every
 * position drawn from them fits none may.
 */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/rip_checker.h"
#include "comm/line_out.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "rip/rip.h"

namespace {

std::string sent;

void end_session() { wk_exit(0, 0); }

void start_once()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    plat::test_clock_enable(true);
    wk_control.force_local = 1;
    wk_control.disable_logging = 1;  // no DOOR.LOG where the fuzzer runs
    wk_init();
    wk_control.no_exit = 1;
    wk_control.baud = 38400;  // a remote caller: output reaches the line
    wk_control.user_ansi = 1;
    wk_control.user_rip = 1;
    wk_control.colour_delimiter = 0x87;
    wk_control.attrib_prefix_char = 0x88;
    rip_start(false);
    wk::line_set_capture([](const char *bytes, size_t length) { sent.append(bytes, length); });
    atexit(end_session);
}

struct Input {
    int n[12] = {};
    std::string text;  // up to its first NUL: the layer takes C strings
    bool all_fit = true;

    Input(const uint8_t *data, size_t size)
    {
        for (int i = 0; i < 12; ++i) {
            const int raw = 2 * i + 1 < static_cast<int>(size) ? data[2 * i] | data[2 * i + 1] << 8 : 0;
            n[i] = raw % 1400 - 50;  // some below 0, some past 1295
            all_fit = all_fit && n[i] >= 0 && n[i] <= 35;  // fits even a one-digit field
        }
        if (size > 24)
            text.assign(reinterpret_cast<const char *>(data + 24), size - 24);
        text = text.c_str();
    }
};

void run(int op, const Input &in)
{
    const int *n = in.n;
    const char *t = in.text.c_str();
    switch (op % 16) {
    case 0: rip_text_at(n[0], n[1], t); break;
    case 1: rip_text(t); break;
    case 2: rip_printf(n[0], n[1], "%s", t); break;
    case 3: rip_button(n[0], n[1], n[2], n[3], n[4], n[5], t, t, t); break;
    case 4: rip_mouse_region(n[0], n[1], n[2], n[3], n[4] & 1, n[5] & 1, t); break;
    case 5: rip_text_window(n[0], n[1], n[2], n[3], n[4] & 1, n[5]); break;
    case 6:
        rip_button_style(n[0], n[1], n[2], n[3] * 1000, n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                         n[11], n[0], n[1]);
        break;
    case 7: rip_box(n[0] % 90, n[1] % 30, n[2] % 90, n[3] % 30); break;
    case 8: {
        void *handle = nullptr;
        rip_save_area(n[0] % 90, n[1] % 30, n[2] % 90, n[3] % 30, &handle);
        rip_restore_area(0, 0, 0, 0, handle);
        break;
    }
    case 9: rip_polygon(n[0] % 6, n + 1); break;
    case 10: rip_bezier(n, n[8]); break;
    case 11: rip_load_icon(n[0], n[1], n[2], n[3] & 1, t); break;
    case 12: rip_define(n[0], t); break;
    case 13: rip_query(n[0], t); break;
    case 14: rip_enter_block_mode(n[0], n[1], n[2], t); break;
    default: rip_oval_pie_slice(n[0], n[1], n[2], n[3], n[4], n[5]); break;
    }
}

// Whether every position the operation sends fits its field.  rip_printf
// draws each run of its text 8 pixels a character after the last, so a
// long text reaches past the largest 2-digit MegaNum (1295) whatever its
// start: those runs' positions are then blank, as any number that does not
// fit.
bool positions_fit(int op, const Input &in)
{
    constexpr int LARGEST_POSITION = 1295;
    if (op % 16 == 2 && in.n[0] + 8 * static_cast<int>(in.text.size()) > LARGEST_POSITION)
        return false;
    return in.all_fit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    start_once();
    const Input input(data + 1, size - 1);
    // The button style an earlier input set is drawn by rip_box: start from
    // one whose numbers fit, so that only this input's numbers decide
    // whether a blank field is allowed.
    rip_button_style(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    sent.clear();
    run(data[0], input);
    riptest::Options blanks;
    blanks.blank_fields = true;
    const riptest::Options options = positions_fit(data[0], input) ? riptest::Options() : blanks;
    const riptest::Result result = riptest::check(sent, options);
    if (!result.ok()) {
        fprintf(stderr, "%s\nsent: %s\n", result.report().c_str(), sent.c_str());
        abort();
    }
    return 0;
}
