/*
 * field_input_fuzz.cpp - line input and field editing on any keys.
 *
 * The first byte picks wk_input_str or wk_edit_str and the limits; for
 * wk_edit_str the input up to the first zero byte is the picture format
 * and the next two bytes its flags.  The keys that follow are queued as
 * the caller's, then the keys that end the call: Enter (twice for a line:
 * a 0 before it takes the first as its scan code), and for a field Escape
 * as well (the field is always one that Escape leaves).
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_session.h"

namespace {

void input_line(const uint8_t *data, size_t size)
{
    char buffer[256];
    const int max = 1 + data[0] % 100;
    fuzzing::queue_keys(data + 1, size - 1);
    fuzzing::queue_text("\r\r");
    wk_input_str(buffer, max, data[0] & 0x80 ? ' ' : '0', data[0] & 0x80 ? '~' : '9');
    if (strlen(buffer) > static_cast<size_t>(max))
        abort();
}

void edit_field(const uint8_t *data, size_t size)
{
    const uint8_t *end = static_cast<const uint8_t *>(memchr(data + 1, 0, size - 1));
    if (end == nullptr || end + 3 > data + size)
        return;
    // The buffer must hold the text the format allows; the format is kept short.
    const std::string format(reinterpret_cast<const char *>(data + 1),
                             std::min<size_t>(end - (data + 1), 200));
    int flags = end[1] | (end[2] << 8);
    flags = (flags | ES_ESC_CANCELS) & ~ES_MUST_FILL;
    char buffer[512] = {};
    if (flags & ES_KEEP_TEXT)
        memcpy(buffer, "Some text", 9);
    // No Escape among the keys: a lone one waits for the rest of a terminal
    // sequence on the line's own timing, which a queued key never ends.
    std::string keys(reinterpret_cast<const char *>(end + 3), data + size - (end + 3));
    for (char &key : keys)
        if (key == '\x1b')
            key = '\r';
    fuzzing::queue_keys(reinterpret_cast<const uint8_t *>(keys.data()), keys.size());
    // Enter, and Escape last for a field whose kept text Enter refuses (a
    // letter where the format wants a digit): alone at the end it waits
    // once for a following key and then cancels.
    fuzzing::queue_text("\r\x1b");
    const int result = wk_edit_str(buffer, format.c_str(), 1 + data[0] % 24, 1 + data[0] % 70,
                                   0x07, 0x70, '_', flags);
    if (result < ES_RESULT_BAD_ARGUMENTS || result > ES_RESULT_NEXT_FIELD)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    fuzzing::start_session();
    if (data[0] & 0x40)
        edit_field(data, size);
    else
        input_line(data, size);
    fuzzing::drain_keys();
    return 0;
}
