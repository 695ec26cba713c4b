/*
 * text_file.cpp - TextFile: opening, paging forward and back, lines.
 */
#include "editor/text_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/frame_window.h"
#include "platform/any_case_open.h"

namespace wk {

namespace {

// Lines read into the buffers while opening, and through the scratch
// buffer while paging.
constexpr int OPENING_LINE_LIMIT = 108;
// With the terminating null this fills BUFFER_SIZE exactly (109 + 1 = 110), so it cannot grow
// unless the buffers do.
constexpr int PAGING_LINE_LIMIT = 109;

}  // namespace

TextFile::TextFile(const char *file_name, int row_count, int start_line) : row_count(row_count)
{
    file = plat::open_read_any_case(file_name);
    if (!file)
        return;  // an empty window; first_line and last_line stay 0
    first_line = 1;
    if (!allocate_buffers()) {
        std::fclose(file);
        file = nullptr;
        first_line = 0;
        return;
    }
    // A failed read here means the whole file fits on the first page. next_offset follows each
    // line read and so marks the first line not yet held.
    for (int i = 0; i < row_count; ++i) {
        if (!read_line(line_buffers[i], OPENING_LINE_LIMIT)) {
            at_end = 1;
            break;
        }
        ++last_line;
        next_offset = std::ftell(file);
    }
    for (int pages = start_line / row_count; pages > 0 && next_page(); --pages) {
    }
}

TextFile::~TextFile()
{
    if (file)
        std::fclose(file);
    for (char *buffer : line_buffers)
        delete[] buffer;
    delete[] scratch;
}

// fatal_failure can return when wk_exit does not end the program, hence the false results. Buffers
// already allocated are left to the destructor.
bool TextFile::allocate_buffers()
{
    if (row_count > MAX_ROWS || row_count < 1) {
        fatal_failure("Invalid window size");
        return false;
    }
    scratch = new (std::nothrow) char[BUFFER_SIZE]();
    for (int i = 0; scratch && i < row_count; ++i) {
        line_buffers[i] = new (std::nothrow) char[BUFFER_SIZE]();
        if (!line_buffers[i])
            break;
    }
    // The loop stops at the first failure, so checking the last buffer covers them all.
    if (!scratch || !line_buffers[row_count - 1]) {
        fatal_failure("Insufficient memory");
        return false;
    }
    return true;
}

// fgets counts the terminating null in its size, hence limit + 1.
bool TextFile::read_line(char *into, int limit)
{
    return std::fgets(into, limit + 1, file) != nullptr;
}

bool TextFile::next_page()
{
    if (at_end || !file)
        return false;
    // A previous_page that gave up early leaves the file position elsewhere, so it is set again
    // here.
    std::fseek(file, next_offset, SEEK_SET);
    for (int i = 0; i < row_count; ++i) {
        if (!read_line(scratch, PAGING_LINE_LIMIT)) {
            at_end = 1;
            if (i == 0)
                return false;
            // A short last page: the lines kept from the page before come
            // first, then the i new ones.
            std::rotate(line_buffers, line_buffers + i, line_buffers + row_count);
            return true;
        }
        std::strcpy(line_buffers[i], scratch);
        ++last_line;
        ++first_line;
        next_offset = std::ftell(file);
    }
    return true;
}

bool TextFile::previous_page()
{
    if (!file || first_line < 2)
        return false;
    const int wanted = first_line - row_count >= 1 ? first_line - row_count : 1;
    std::rewind(file);
    for (int n = 1; n < wanted; ++n)
        if (!read_line(scratch, PAGING_LINE_LIMIT))
            return false;
    first_line = wanted;
    last_line = first_line - 1;
    at_end = 0;
    for (int i = 0; i < row_count; ++i) {
        if (!read_line(line_buffers[i], PAGING_LINE_LIMIT)) {
            fatal_failure("Failure reading disk file");
            at_end = 1;  // the session ends; keep what was read consistent
            break;
        }
        ++last_line;
        next_offset = std::ftell(file);
    }
    return true;
}

// The pointer leads into a line buffer, so its text lasts only until the next page move. On false,
// *line is not touched.
bool TextFile::get_line(int n, const char **line) const
{
    if (n > last_line || n < first_line || n - first_line >= row_count)
        return false;
    *line = line_buffers[n - first_line];
    return true;
}

}  // namespace wk
