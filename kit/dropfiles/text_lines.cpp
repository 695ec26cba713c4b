/*
 * text_lines.cpp - line splitting with remembered endings, the writer that
 * puts them back, and the text rules of the drop-file tables.
 */
#include "dropfiles/text_lines.h"

#include <cctype>
#include <cstring>

#include "core/kit_state.h"

namespace wk {

// An entry of none means that no ending is known for that line, so of() falls back on the usual
// one, which is CR LF until a first line is recorded.
void LineEnds::clear()
{
    for (LineEnd &e : end)
        e = LineEnd::none;
    usual = LineEnd::crlf;
}

void LineEnds::record(int line, LineEnd e)
{
    if (line == 1)
        usual = e == LineEnd::lf ? LineEnd::lf : LineEnd::crlf;
    if (line >= 1 && line <= REMEMBERED_LINES)
        end[line] = e;
}

LineEnd LineEnds::of(int line) const
{
    // Lines past REMEMBERED_LINES and lines recorded as none both get the usual ending.
    if (line >= 1 && line <= REMEMBERED_LINES && end[line] != LineEnd::none)
        return end[line];
    return usual;
}

const char *line_end_bytes(LineEnd e)
{
    switch (e) {
    case LineEnd::lf: return "\n";
    case LineEnd::crlf: return "\r\n";
    default: return "";
    }
}

TextReader::TextReader(std::string data) : data_(std::move(data))
{
    // The cut comes before any reading, so positions, and the raw tail that from() returns, refer
    // to the shortened text.
    const size_t ctrl_z = data_.find('\x1A');
    if (ctrl_z != std::string::npos)
        data_.resize(ctrl_z);
}

// For "A\r\nB" the calls give "A" with crlf, "B" with none, then false. A text that ends in LF
// yields no extra empty line.
bool TextReader::next(std::string *text, LineEnd *end)
{
    if (pos_ >= data_.size())
        return false;
    const size_t lf = data_.find('\n', pos_);
    if (lf == std::string::npos) {
        *text = data_.substr(pos_);
        *end = LineEnd::none;
        pos_ = data_.size();
        return true;
    }
    size_t stop = lf;
    *end = LineEnd::lf;
    // The test against pos_ keeps an empty line from looking at the byte before its own start,
    // which belongs to the previous line or lies before the buffer.
    if (stop > pos_ && data_[stop - 1] == '\r') {
        --stop;
        *end = LineEnd::crlf;
    }
    *text = data_.substr(pos_, stop - pos_);
    pos_ = lf + 1;
    return true;
}

std::string TextReader::from(size_t position) const
{
    return position < data_.size() ? data_.substr(position) : std::string();
}

DropLines::DropLines(std::string data, LineEnds *ends) : reader_(std::move(data)), ends_(ends)
{
    // The endings belong to the caller and are filled while reading, so they must outlive this
    // object; clearing drops those of an earlier file.
    ends_->clear();
}

bool DropLines::line(std::string *text, size_t limit)
{
    LineEnd end = LineEnd::none;
    if (!reader_.next(text, &end))
        return false;
    // The line is counted only after a successful read. The limit below shortens just the returned
    // text, as the reader has already passed the whole line.
    ends_->record(++count_, end);
    if (text->size() > limit)
        text->resize(limit);
    return true;
}

bool DropLines::keep(int index)
{
    std::string text;
    LineEnd end = LineEnd::none;
    if (!reader_.next(&text, &end))
        return false;
    keep_text(index, std::move(text), end);
    return true;
}

void DropLines::keep_text(int index, std::string text, LineEnd end)
{
    ends_->record(++count_, end);
    const size_t keep_chars = LINE_BUFFER_SIZE - 1;  // 80, the "\n" included
    // A text of 79 characters still gets its "\n"; one of 80 is kept without it, and a longer one
    // is cut to 80.
    if (end != LineEnd::none && text.size() < keep_chars)
        text += '\n';
    else if (text.size() > keep_chars)
        text.resize(keep_chars);
    // Without a buffer the text is dropped, but the line stays counted, so later lines keep their
    // numbers.
    if (char *buffer = line_buffer(index))
        set_text(buffer, LINE_BUFFER_SIZE, text);
}

bool DropLines::text(char *field, size_t size, size_t cut, bool cased)
{
    std::string value;
    if (!line(&value, cut))
        return false;
    set_text(field, size, cased ? name_case(value) : value);
    return true;
}

bool DropLines::skip()
{
    std::string ignored;
    return line(&ignored);
}

bool DropLines::uncounted(std::string *text, LineEnd *end)
{
    return reader_.next(text, end);
}

void LineWriter::end_previous_if_open()
{
    // The missing ending is added only once more output follows, so a tail that had no final
    // newline is not given one.
    if (open_line_)
        out_ += line_end_bytes(ends_.usual);
    open_line_ = false;
}

void LineWriter::text(const std::string &value)
{
    end_previous_if_open();
    ++line_;
    out_ += value;
    // Endings are looked up by output line number, so lines must be written in the order in which
    // they were counted on reading.
    const LineEnd end = ends_.of(line_);
    out_ += line_end_bytes(end);
    open_line_ = end == LineEnd::none;
}

void LineWriter::number(long long value)
{
    text(std::to_string(value));
}

std::string kept_line(int index)
{
    const char *kept = line_buffer(index);
    return kept ? std::string(kept) : std::string();
}

void LineWriter::buffer(int index)
{
    std::string value = kept_line(index);
    // The stored "\n" only stands for an ending; text() adds the real one, and leaving it in would
    // end the line twice.
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    text(value);
}

void LineWriter::raw(const std::string &bytes)
{
    if (bytes.empty())
        return;
    // Raw bytes do not advance line_, so they belong after the last numbered line.
    end_previous_if_open();
    out_ += bytes;
    open_line_ = bytes.back() != '\n';
}

std::string name_case(const std::string &text)
{
    std::string out = text;
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    bool raise = true;
    for (char &ch : out) {
        // The cast matters for characters above 127, which as negative values are not valid
        // arguments for toupper and tolower.
        const unsigned char byte = static_cast<unsigned char>(ch);
        ch = static_cast<char>(raise ? toupper(byte) : tolower(byte));
        // Only a blank raises the next character: "MARY-ANN LEE" becomes "Mary-ann Lee".
        raise = ch == ' ';
    }
    return out;
}

uint32_t leading_number(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    uint32_t value = 0;
    // "  38400 x" gives 38400, while "-5" gives 0 because the sign is no digit.
    for (; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return value;
}

std::string upper(const std::string &text)
{
    std::string out = text;
    for (char &ch : out)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    return out;
}

std::string first(const std::string &text, size_t n)
{
    return text.size() > n ? text.substr(0, n) : text;
}

void set_text(char *field, size_t size, const std::string &value)
{
    // With size 0 there is no room for the terminator, and size - 1 would wrap to a huge count.
    if (size == 0)
        return;
    const size_t n = value.size() < size - 1 ? value.size() : size - 1;
    memcpy(field, value.data(), n);
    field[n] = '\0';
}

void set_number(void *field, size_t size, uint32_t value)
{
    if (size == 1) {
        // The value goes through a variable of the exact width, so the copy works on any byte
        // order and alignment; 300 in one byte becomes 44.
        const uint8_t narrow = static_cast<uint8_t>(value);
        memcpy(field, &narrow, sizeof narrow);
    } else if (size == 2) {
        const uint16_t narrow = static_cast<uint16_t>(value);
        memcpy(field, &narrow, sizeof narrow);
    } else if (size == 4) {
        memcpy(field, &value, sizeof value);
    }
}

void append_text(char *field, size_t room, const std::string &value)
{
    const size_t used = strnlen(field, room);
    if (used >= room)
        return;
    // The terminator is not part of room, so the field needs room + 1 bytes: with room 10,
    // "ABCDEFGH" plus "XYZ" gives "ABCDEFGHXY" and a NUL at index 10.
    const size_t n = value.size() < room - used ? value.size() : room - used;
    memcpy(field + used, value.data(), n);
    field[used + n] = '\0';
}

}  // namespace wk
