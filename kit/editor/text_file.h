/*
 * text_file.h - a window's worth of lines of a text file, and moving
 * through the file a page at a time (internal).
 *
 * The buffers hold lines first_line .. last_line in file order, the first
 * buffer holding first_line.  Lines are kept exactly as read, line ends
 * included; a line longer than a buffer is read as several lines.  Going
 * forward reads on from next_offset; going back reads the file again from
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

    TextFile(const char *file_name, int row_count, int start_line);
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    // The next page; false when there is nothing more to read.
    bool next_page();
    // The page before; false at the start or when the file is not open.
    bool previous_page();
    // Line n when it is held.
    bool get_line(int n, const char **line) const;

    FILE *file = nullptr;
    int first_line = 0;
    int last_line = 0;
    char *scratch = nullptr;
    char *line_buffers[MAX_ROWS] = {};
    int row_count;
    long next_offset = 0;
    char at_end = 0;

private:
    bool allocate_buffers();
    // One line of at most `limit` characters; false at the end of the file.
    bool read_line(char *into, int limit);
};

}  // namespace wk

#endif
