/*
 * line_layout.cpp - the reader and the writer of a table of drop-file lines.
 */
#include "dropfiles/line_layout.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace wk {
namespace {

uint8_t *field_of(const LineRow &row)
{
    return reinterpret_cast<uint8_t *>(&WK_CONTROL) + row.member;
}

long long load_number(const LineRow &row)
{
    const uint8_t *field = field_of(row);
    const bool is_signed = row.kind == LineRow::Kind::signed_number;
    if (row.size == 1) {
        return is_signed ? static_cast<int8_t>(*field) : *field;
    } else if (row.size == 2) {
        uint16_t value;
        memcpy(&value, field, sizeof value);
        return is_signed ? static_cast<int16_t>(value) : value;
    } else if (row.size == 4) {
        uint32_t value;
        memcpy(&value, field, sizeof value);
        return is_signed ? static_cast<int32_t>(value) : static_cast<long long>(value);
    }
    return 0;
}

bool read_row(DropLines &lines, const LineRow &row)
{
    using Kind = LineRow::Kind;
    std::string line;
    char *text = reinterpret_cast<char *>(field_of(row));
    switch (row.kind) {
    case Kind::number:
    case Kind::signed_number:
        if (!lines.line(&line))
            return false;
        set_number(field_of(row), row.size, leading_number(line));
        return true;
    case Kind::text: return lines.text(text, row.size, row.cut, false);
    case Kind::cased_text: return lines.text(text, row.size, row.cut, true);
    case Kind::yes_no:
        if (!lines.line(&line))
            return false;
        *field_of(row) = !line.empty() && toupper(static_cast<unsigned char>(line[0])) == 'T';
        return true;
    case Kind::kept: return lines.keep(static_cast<int>(row.cut));
    case Kind::port:
        if (!lines.line(&line))
            return false;
        set_port_from_number(leading_number(line));
        return true;
    case Kind::skip: return lines.skip();
    case Kind::taken:
        if (!lines.line(&line))
            return false;
        row.take(line);
        return true;
    case Kind::special: return row.read(lines);
    }
    return false;
}

void write_row(LineWriter &out, const LineRow &row)
{
    using Kind = LineRow::Kind;
    switch (row.kind) {
    case Kind::number:
    case Kind::signed_number: out.number(load_number(row)); break;
    case Kind::text:
    case Kind::cased_text: out.text(reinterpret_cast<const char *>(field_of(row))); break;
    case Kind::yes_no: out.text(*field_of(row) ? "TRUE" : "FALSE"); break;
    case Kind::kept: out.buffer(static_cast<int>(row.cut)); break;
    case Kind::port: out.number(port_line_value()); break;
    case Kind::skip:
    case Kind::taken:
    case Kind::special:
        if (row.write)
            row.write(out);
        break;
    }
}

}  // namespace

size_t read_lines(DropLines &lines, const LineRow *rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!read_row(lines, rows[i]))
            return i;
    return count;
}

void write_lines(LineWriter &out, const LineRow *rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        write_row(out, rows[i]);
}

}  // namespace wk
