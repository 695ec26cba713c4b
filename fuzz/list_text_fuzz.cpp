/*
 * list_text_fuzz.cpp - a list window's pages of text on any file.
 *
 * The first byte gives the window's rows, the second the line it starts
 * at, the next few a walk forwards and backwards through the pages; the
 * rest is the file.  Every line held must be a string that fits its buffer.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/text_file.h"
#include "platform/files.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t HEADER = 6;
    if (size < HEADER)
        return 0;
    static const std::string path = fuzzing::scratch_dir() + "/LIST.TXT";
    if (!plat::write_file(path, std::string(reinterpret_cast<const char *>(data + HEADER),
                                            size - HEADER)))
        return 0;
    const int rows = 1 + data[0] % wk::TextFile::MAX_ROWS;
    const int start = data[1] % 64;
    wk::TextFile text(path.c_str(), rows, start);
    for (size_t step = 2; step < HEADER; ++step) {
        for (int i = 0; i < (data[step] & 0x7F) % 8; ++i) {
            const bool moved = data[step] & 0x80 ? text.previous_page() : text.next_page();
            if (!moved)
                break;
            for (int n = text.first_line; n <= text.last_line; ++n) {
                const char *line = nullptr;
                if (text.get_line(n, &line) && strlen(line) >= wk::TextFile::BUFFER_SIZE)
                    abort();
            }
        }
    }
    return 0;
}
