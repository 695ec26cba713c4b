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
constexpr int PAGING_LINE_LIMIT = 109;

}  // namespace

TextFile::TextFile(const char *fileName, int rowCount, int startLine) : rowCount(rowCount)
{
    file = plat::open_read_any_case(fileName);
    if (!file)
        return;  // an empty window; firstLine and lastLine stay 0
    firstLine = 1;
    if (!allocateBuffers()) {
        std::fclose(file);
        file = nullptr;
        firstLine = 0;
        return;
    }
    for (int i = 0; i < rowCount; ++i) {
        if (!readLine(lineBuffers[i], OPENING_LINE_LIMIT)) {
            atEnd = 1;
            break;
        }
        ++lastLine;
        nextOffset = std::ftell(file);
    }
    for (int pages = startLine / rowCount; pages > 0 && nextPage(); --pages) {
    }
}

TextFile::~TextFile()
{
    if (file)
        std::fclose(file);
    for (char *buffer : lineBuffers)
        delete[] buffer;
    delete[] scratch;
}

bool TextFile::allocateBuffers()
{
    if (rowCount > MAX_ROWS || rowCount < 1) {
        fatal_failure("Invalid window size");
        return false;
    }
    scratch = new (std::nothrow) char[BUFFER_SIZE]();
    for (int i = 0; scratch && i < rowCount; ++i) {
        lineBuffers[i] = new (std::nothrow) char[BUFFER_SIZE]();
        if (!lineBuffers[i])
            break;
    }
    if (!scratch || !lineBuffers[rowCount - 1]) {
        fatal_failure("Insufficient memory");
        return false;
    }
    return true;
}

bool TextFile::readLine(char *into, int limit)
{
    return std::fgets(into, limit + 1, file) != nullptr;
}

bool TextFile::nextPage()
{
    if (atEnd || !file)
        return false;
    std::fseek(file, nextOffset, SEEK_SET);
    for (int i = 0; i < rowCount; ++i) {
        if (!readLine(scratch, PAGING_LINE_LIMIT)) {
            atEnd = 1;
            if (i == 0)
                return false;
            // A short last page: the lines kept from the page before come
            // first, then the i new ones.
            std::rotate(lineBuffers, lineBuffers + i, lineBuffers + rowCount);
            return true;
        }
        std::strcpy(lineBuffers[i], scratch);
        ++lastLine;
        ++firstLine;
        nextOffset = std::ftell(file);
    }
    return true;
}

bool TextFile::previousPage()
{
    if (!file || firstLine < 2)
        return false;
    const int wanted = firstLine - rowCount >= 1 ? firstLine - rowCount : 1;
    std::rewind(file);
    for (int n = 1; n < wanted; ++n)
        if (!readLine(scratch, PAGING_LINE_LIMIT))
            return false;
    firstLine = wanted;
    lastLine = firstLine - 1;
    atEnd = 0;
    for (int i = 0; i < rowCount; ++i) {
        if (!readLine(lineBuffers[i], PAGING_LINE_LIMIT)) {
            fatal_failure("Failure reading disk file");
            atEnd = 1;  // the session ends; keep what was read consistent
            break;
        }
        ++lastLine;
        nextOffset = std::ftell(file);
    }
    return true;
}

bool TextFile::getLine(int n, const char **line) const
{
    if (n > lastLine || n < firstLine || n - firstLine >= rowCount)
        return false;
    *line = lineBuffers[n - firstLine];
    return true;
}

}  // namespace wk
