/*
 * text_lines.h - reading and writing the text drop files line by line.
 *
 * A drop file is read whole into memory (bounded) and cut at the first
 * Ctrl-Z, as DOS text mode does.  Lines end in LF or CR LF; each line's own
 * ending is remembered by its line number so the writers can put every line
 * back with the ending it had, even in files that mix the two.
 *
 * The line buffers kept for write-back hold the line in the DOS text-mode
 * view: at most 80 characters including a trailing "\n" when it fits.
 */
#ifndef JAMBKIT_DROPFILES_TEXT_LINES_H
#define JAMBKIT_DROPFILES_TEXT_LINES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace wk {

// Largest text file the readers take in; drop files are a few hundred bytes.
constexpr size_t TEXT_FILE_LIMIT = 256 * 1024;
// Lines whose endings are remembered (the longest format has 52).
constexpr int REMEMBERED_LINES = 64;
// Characters kept of an interpreted line when its table gives no limit.
constexpr size_t DEFAULT_LINE_LIMIT = 254;

enum class LineEnd : uint8_t { none, lf, crlf };

// The ending of each line of the file as read, by line number from 1.
struct LineEnds {
    LineEnd end[REMEMBERED_LINES + 1];
    LineEnd usual = LineEnd::crlf;  // the first line's ending; used for lines not read

    LineEnds() { clear(); }
    void clear();
    void record(int line, LineEnd e);
    LineEnd of(int line) const;
};

const char *line_end_bytes(LineEnd e);

uint32_t leading_number(const std::string &text);
std::string name_case(const std::string &text);
void set_text(char *field, size_t size, const std::string &value);

// Splits a text into lines.  The text is cut at the first Ctrl-Z.
class TextReader {
public:
    explicit TextReader(std::string data);
    // The next line without its ending; false when the text is used up.
    bool next(std::string *text, LineEnd *end);
    // Where the next line starts, and the raw bytes from a position on.
    size_t position() const { return pos_; }
    std::string from(size_t position) const;

private:
    std::string data_;
    size_t pos_ = 0;
};

// Reads the numbered lines of one drop file and remembers their endings.
class DropLines {
public:
    DropLines(std::string data, LineEnds *ends);
    // The next line, cut to `limit` characters; false when there is none.
    bool line(std::string *text, size_t limit = DEFAULT_LINE_LIMIT);
    // The next line into line buffer `index`; false when there is none.
    bool keep(int index);
    // Counts a line taken with uncounted() and keeps it in line buffer `index`.
    void keep_text(int index, std::string text, LineEnd end);
    // The next line's leading number into a field of any integer type.
    template <typename T> bool number(T *field)
    {
        std::string text;
        if (!line(&text))
            return false;
        *field = static_cast<T>(leading_number(text));
        return true;
    }
    // The next line cut at `cut`, in name case when `cased`, into a text field.
    bool text(char *field, size_t size, size_t cut, bool cased);
    // A line that is read but not interpreted.
    bool skip();
    // A line read without counting it (DOOR.SYS conference-list continuations).
    bool uncounted(std::string *text, LineEnd *end);
    int count() const { return count_; }
    size_t position() const { return reader_.position(); }
    std::string from(size_t position) const { return reader_.from(position); }

private:
    TextReader reader_;
    LineEnds *ends_;
    int count_ = 0;
};

// Builds the text of a drop file line by line, with the endings as read.
class LineWriter {
public:
    explicit LineWriter(const LineEnds &ends) : ends_(ends) {}
    void text(const std::string &value);
    void number(long long value);
    // A kept line buffer, unchanged; a buffer without "\n" gets the line's end.
    void buffer(int index);
    // Bytes that go back exactly as they were read.
    void raw(const std::string &bytes);
    const std::string &data() const { return out_; }
    int lines() const { return line_; }

private:
    void end_previous_if_open();
    const LineEnds &ends_;
    std::string out_;
    int line_ = 0;
    bool open_line_ = false;  // the last line written had no ending
};

// The text of a kept line buffer, "" when the buffers are not allocated.
std::string kept_line(int index);

// --- text rules of the drop-file tables ---

// Lowers the text, then raises its first character and every character that
// follows a blank.
std::string name_case(const std::string &text);
// The value of the leading decimal digits after any blanks or tabs; 0 when
// there are none.  Wraps at 32 bits like the unsigned fields it fills.
uint32_t leading_number(const std::string &text);
// The text in capitals.
std::string upper(const std::string &text);
// The first n characters.
std::string first(const std::string &text, size_t n);
// Copies at most size - 1 characters and terminates.
void set_text(char *field, size_t size, const std::string &value);
template <size_t N> void set_text(char (&field)[N], const std::string &value)
{
    set_text(field, N, value);
}
// Stores a number into a field of 1, 2 or 4 bytes, cut to its width as a
// cast to the field's type would; other sizes are left alone.
void set_number(void *field, size_t size, uint32_t value);
// Appends to a NUL-terminated field without passing `room` characters.
void append_text(char *field, size_t room, const std::string &value);

}  // namespace wk

#endif
