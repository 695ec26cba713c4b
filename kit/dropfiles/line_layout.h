/*
 * line_layout.h - a text drop file's layout as one table of lines, walked
 * by both its reader and its writer.
 *
 * Each row is one line of the file, in order: what the line holds, the
 * control-record field it goes to and comes back from, and how it is cut.
 * A line that needs more than a field (a port rule, a flag written as a
 * word, a value kept beside the control record) names its own two
 * functions.
 */
#ifndef JAMBKIT_DROPFILES_LINE_LAYOUT_H
#define JAMBKIT_DROPFILES_LINE_LAYOUT_H

#include <cstddef>
#include <string>

#include "dropfiles/dropfile.h"
#include "dropfiles/text_lines.h"
#include "jambkit/control.h"

namespace wk {

struct LineRow {
    enum class Kind {
        number,         // leading digits into an unsigned field of 1, 2 or 4 bytes
        signed_number,  // the same into a signed field, written with its sign
        text,           // the line cut to `cut` characters, as it stands
        cased_text,     // the same in name case
        yes_no,         // yes when it starts with 'T' or 't'; written TRUE / FALSE
        kept,           // a line buffer (`cut` is its index), written back unchanged
        port,           // a port number (the port rule); written as the port line value
        skip,           // read and not kept; written only by a `write` function
        taken,          // the line handed to the row's `take`; written by `write`
        special,        // the row's own functions
    };
    Kind kind;
    size_t member = 0;  // offset of the field in wk_control_t
    size_t size = 0;    // the field's size
    size_t cut = 0;     // text rows: characters kept; kept rows: the buffer
    bool (*read)(DropLines &lines) = nullptr;        // special rows
    void (*write)(LineWriter &out) = nullptr;        // special, taken and skip rows
    void (*take)(const std::string &line) = nullptr; // taken rows
};

// A control-record field as a row's member and size.
#define WK_LINE_FIELD(name) offsetof(wk_control_t, name), sizeof(wk_control_t::name)

constexpr LineRow number_line(size_t member, size_t size)
{
    return {LineRow::Kind::number, member, size};
}
constexpr LineRow signed_line(size_t member, size_t size)
{
    return {LineRow::Kind::signed_number, member, size};
}
constexpr LineRow text_line(size_t member, size_t size, size_t cut = DEFAULT_LINE_LIMIT)
{
    return {LineRow::Kind::text, member, size, cut};
}
constexpr LineRow cased_line(size_t member, size_t size, size_t cut = DEFAULT_LINE_LIMIT)
{
    return {LineRow::Kind::cased_text, member, size, cut};
}
constexpr LineRow yes_no_line(size_t member, size_t size)
{
    return {LineRow::Kind::yes_no, member, size};
}
constexpr LineRow kept_line_row(int buffer)
{
    return {LineRow::Kind::kept, 0, 0, static_cast<size_t>(buffer)};
}
constexpr LineRow port_line()
{
    return {LineRow::Kind::port};
}
constexpr LineRow taken_line(void (*take)(const std::string &),
                             void (*write)(LineWriter &) = nullptr)
{
    return {LineRow::Kind::taken, 0, 0, 0, nullptr, write, take};
}
constexpr LineRow skipped_line(void (*write)(LineWriter &) = nullptr)
{
    return {LineRow::Kind::skip, 0, 0, 0, nullptr, write};
}
constexpr LineRow special_line(bool (*read)(DropLines &), void (*write)(LineWriter &) = nullptr)
{
    return {LineRow::Kind::special, 0, 0, 0, read, write};
}

// Reads the rows in order; how many were read before a line was missing
// (count when all were there).
size_t read_lines(DropLines &lines, const LineRow *rows, size_t count);
template <size_t N> size_t read_lines(DropLines &lines, const LineRow (&rows)[N])
{
    return read_lines(lines, rows, N);
}
// Writes the rows in order.
void write_lines(LineWriter &out, const LineRow *rows, size_t count);
template <size_t N> void write_lines(LineWriter &out, const LineRow (&rows)[N])
{
    write_lines(out, rows, N);
}

}  // namespace wk

#endif
