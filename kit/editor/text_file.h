/*
 * text_file.h - a window's worth of lines of a text file, and moving
 * through the file a page at a time (internal).
 *
 * The buffers hold lines firstLine .. lastLine in file order, the first
 * buffer holding firstLine.  Lines are kept exactly as read, line ends
 * included; a line longer than a buffer is read as several lines.  Going
 * forward reads on from nextOffset; going back reads the file again from
 * its start up to the wanted page, so only one page is ever in memory.
 */
#ifndef JAMBKIT_EDITOR_TEXT_FILE_H
#define JAMBKIT_EDITOR_TEXT_FILE_H

#include <cstdio>

namespace wk {

class TextFile {
public:
    static constexpr int BUFFER_SIZE = 110;
    static constexpr int MAX_ROWS = 25;

    TextFile(const char *fileName, int rowCount, int startLine);
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    // The next page; false when there is nothing more to read.
    bool nextPage();
    // The page before; false at the start or when the file is not open.
    bool previousPage();
    // Line n when it is held.
    bool getLine(int n, const char **line) const;

    FILE *file = nullptr;
    int firstLine = 0;
    int lastLine = 0;
    char *scratch = nullptr;
    char *lineBuffers[MAX_ROWS] = {};
    int rowCount;
    long nextOffset = 0;
    char atEnd = 0;

private:
    bool allocateBuffers();
    // One line of at most `limit` characters; false at the end of the file.
    bool readLine(char *into, int limit);
};

}  // namespace wk

#endif
