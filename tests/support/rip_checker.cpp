/*
 * rip_checker.cpp - the RIPscrip 1.54 command table and the reader that
 * checks a stream against it.
 */
#include "support/rip_checker.h"

#include <cstring>

namespace riptest {
namespace {

// What follows a command's fixed MegaNum fields.
enum class Tail {
    NONE,    // nothing: the next "|" or the line end
    TEXT,    // a text up to the next unescaped "|" or the line end
    POINTS,  // the first field counts (x, y) pairs of 2-digit fields
    BUTTON,  // icon, label and host command, separated by "<>"
    BLOCK,   // a text ending in "<>", last on its line
};

// The name includes any leading digits, as read_command collects them, and its case counts: "w"
// and "W" are different commands.
struct CommandFields {
    const char *name;
    const char *widths;  // one digit per MegaNum field
    Tail tail;
};

// Every command of RIPscrip 1.54 with the widths of its fields.
const CommandFields COMMANDS[] = {
    {"w", "222211", Tail::NONE},
    {"v", "2222", Tail::NONE},
    {"*", "", Tail::NONE},
    {"e", "", Tail::NONE},
    {"E", "", Tail::NONE},
    {"g", "22", Tail::NONE},
    {"H", "", Tail::NONE},
    {">", "", Tail::NONE},
    {"c", "2", Tail::NONE},
    {"Q", "2222222222222222", Tail::NONE},
    {"a", "22", Tail::NONE},
    {"W", "2", Tail::NONE},
    {"m", "22", Tail::NONE},
    {"T", "", Tail::TEXT},
    {"@", "22", Tail::TEXT},
    {"Y", "2222", Tail::NONE},
    {"X", "22", Tail::NONE},
    {"L", "2222", Tail::NONE},
    {"R", "2222", Tail::NONE},
    {"B", "2222", Tail::NONE},
    {"C", "222", Tail::NONE},
    {"O", "222222", Tail::NONE},
    {"o", "2222", Tail::NONE},
    {"A", "22222", Tail::NONE},
    {"V", "222222", Tail::NONE},
    {"I", "22222", Tail::NONE},
    {"i", "222222", Tail::NONE},
    {"Z", "222222222", Tail::NONE},
    {"P", "2", Tail::POINTS},
    {"p", "2", Tail::POINTS},
    {"l", "2", Tail::POINTS},
    {"F", "222", Tail::NONE},
    {"=", "242", Tail::NONE},
    {"S", "22", Tail::NONE},
    {"s", "222222222", Tail::NONE},
    {"#", "", Tail::NONE},
    {"1M", "22222115", Tail::TEXT},
    {"1K", "", Tail::NONE},
    {"1T", "22222", Tail::NONE},
    {"1t", "1", Tail::TEXT},
    {"1E", "", Tail::NONE},
    {"1C", "22221", Tail::NONE},
    {"1P", "2221", Tail::NONE},
    {"1W", "1", Tail::TEXT},
    {"1I", "22212", Tail::TEXT},
    {"1B", "222422222222226", Tail::NONE},
    {"1U", "2222211", Tail::BUTTON},
    {"1D", "32", Tail::TEXT},
    {"1\x1b", "13", Tail::TEXT},
    {"1G", "222222", Tail::NONE},
    {"1R", "8", Tail::TEXT},
    {"1F", "24", Tail::TEXT},
    {"9\x1b", "1124", Tail::BLOCK},
};

const CommandFields *find_command(const std::string &name)
{
    for (const CommandFields &kind : COMMANDS)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Two command names contain an escape byte, which must not reach the terminal raw when an error is
// printed.
std::string printable(const std::string &name)
{
    std::string out;
    for (char c : name)
        out += c == '\x1b' ? std::string("<ESC>") : std::string(1, c);
    return out;
}

// One command line with its continuations removed; each byte keeps the
// stream offset it came from.  Escape pairs stay as they are.
struct Line {
    std::string bytes;
    // Runs parallel to bytes, one entry for each. Dropping a continuation shifts the bytes but not
    // these offsets: "!|c\", CR, LF, "0F" gives the bytes "|c0F" with offsets 1, 2, 6, 7.
    std::vector<size_t> from;
};

// run() looks for the start of a command line, read_line() gathers that line, and read_commands()
// splits it into commands. The readers below take a position by pointer and move it on only when
// they succeed. The first error in a line ends the reading of that line; commands already stored
// stay, and run() goes on with the next line.
class Reader {
public:
    Reader(const std::string &stream, Options options) : s_(stream), options_(options) {}

    Result run()
    {
        bool line_start = true;
        size_t pos = 0;
        while (pos < s_.size()) {
            const char c = s_[pos];
            // "!" opens a command line only at the start of a line, the two control bytes
            // anywhere. Bytes outside command lines are passed over without an error.
            const bool opens = c == '\x01' || c == '\x02' || (c == '!' && line_start);
            if (opens && pos + 1 < s_.size() && s_[pos + 1] == '|') {
                // The returned offset is that of the line end itself, so the next round sees it
                // and sets line_start again.
                pos = read_line(pos + 1);
                line_start = false;
                continue;
            }
            line_start = is_line_end(c);
            ++pos;
        }
        // A member is not moved implicitly on return. The move empties the Reader's result, so
        // run() serves once.
        return std::move(result_);
    }

private:
    void error(size_t offset, const std::string &what)
    {
        result_.errors.push_back("offset " + std::to_string(offset) + ": " + what);
    }

    // Reads the command line whose first "|" is at `pos`; returns the
    // offset of the line end that closes it.
    size_t read_line(size_t pos)
    {
        Line line;
        while (pos < s_.size() && !is_line_end(s_[pos])) {
            if (s_[pos] == '\\' && pos + 1 < s_.size() && is_line_end(s_[pos + 1])) {
                pos = skip_line_end(pos + 1);  // a continuation
                continue;
            }
            // An escape pair is taken whole, so the second of two backslashes before a line end is
            // not mistaken for a continuation. A backslash that ends the stream is taken alone.
            const size_t take = s_[pos] == '\\' && pos + 1 < s_.size() ? 2 : 1;
            for (size_t i = 0; i < take; ++i) {
                line.bytes += s_[pos];
                line.from.push_back(pos++);
            }
        }
        if (pos >= s_.size())
            error(pos, "command line not ended by a line end");
        read_commands(line);
        return pos;
    }

    size_t skip_line_end(size_t pos) const
    {
        // CR LF counts as one line end; otherwise the LF left behind would close the continued
        // line at once.
        if (s_[pos] == '\r' && pos + 1 < s_.size() && s_[pos + 1] == '\n')
            return pos + 2;
        return pos + 1;
    }

    void read_commands(const Line &line)
    {
        size_t i = 0;
        while (i < line.bytes.size()) {
            // The first byte is "|", as run() has checked. Later, another byte here means that a
            // command has more characters than its fields: in "|c0F5" the error points at the "5".
            if (line.bytes[i] != '|') {
                error(line.from[i], "characters after a command's last parameter");
                return;
            }
            ++i;
            // "|!" starts the command line afresh: a terminal reading "!"
            // where it expects a command takes it as a new line prefix.
            if (i < line.bytes.size() && line.bytes[i] == '!') {
                ++i;
                continue;
            }
            if (i == line.bytes.size())
                return;  // a "|" ending the line holds no command

            if (!read_command(line, &i))
                return;
        }
    }

    bool read_command(const Line &line, size_t *at)
    {
        const std::string &b = line.bytes;
        size_t i = *at;
        // The caller has just stepped over the "|", so i - 1 is its index, and errors about the
        // whole command point there.
        const size_t start = line.from[i - 1];
        std::string name;
        // A name may start with digits: "|1M" gives "1M". A leading 0 is not gathered, but taken
        // as the command character itself.
        if (i < b.size() && b[i] >= '1' && b[i] <= '9')
            while (i < b.size() && b[i] >= '0' && b[i] <= '9')
                name += b[i++];
        if (i >= b.size()) {
            error(start, "\"|\" without a command");
            return false;
        }
        name += b[i++];
        const CommandFields *kind = find_command(name);
        if (!kind) {
            error(start, "unknown command |" + printable(name));
            return false;
        }
        Command command;
        command.name = name;
        command.offset = start;
        const std::string where = " in |" + printable(name);
        // Each digit character is one width, so "242" reads fields of 2, 4 and 2 characters.
        for (const char *w = kind->widths; *w; ++w)
            if (!read_field(line, &i, *w - '0', &command, where))
                return false;
        if (kind->tail == Tail::POINTS) {
            // "|P02" announces two pairs, so four more fields are read. A blank count, stored as
            // -1, reads none.
            const long pairs = command.numbers.empty() ? 0 : command.numbers[0];
            for (long p = 0; p < 2 * pairs; ++p)
                if (!read_field(line, &i, 2, &command, where))
                    return false;
        }
        if (kind->tail == Tail::TEXT || kind->tail == Tail::BUTTON || kind->tail == Tail::BLOCK) {
            std::string text;
            if (!read_text(line, &i, &text, where))
                return false;
            if (!finish_text(kind->tail, text, &command, start, where))
                return false;
            // read_text() stopped at a "|", so something follows on a line the block should have
            // ended.
            if (kind->tail == Tail::BLOCK && i < b.size()) {
                error(line.from[i], "a command after" + where);
                return false;
            }
        }
        // Reached only when all fields and texts were read, so a stored command is complete.
        result_.commands.push_back(std::move(command));
        *at = i;
        return true;
    }

    bool read_field(const Line &line, size_t *at, int width, Command *command,
                    const std::string &where)
    {
        const size_t i = *at;
        if (i + width > line.bytes.size()) {
            // The line holds at least its first "|", so back() has an element; the error points at
            // the last byte of the line.
            error(line.from.back(), "too few parameters" + where);
            return false;
        }
        const std::string digits = line.bytes.substr(i, width);
        long value = meganum_value(digits);
        // With blank_fields, a field of spaces only is stored as -1, which no real MegaNum can
        // equal.
        if (value < 0 && options_.blank_fields && digits == std::string(width, ' '))
            value = -1;
        else if (value < 0) {
            error(line.from[i], "\"" + digits + "\" is not a " + std::to_string(width) +
                                    "-digit MegaNum" + where);
            return false;
        }
        command->numbers.push_back(value);
        *at = i + width;
        return true;
    }

    // Removes the escapes while copying, so "a\|b" yields "a|b". An unescaped "|" stops the text
    // and is left for read_commands().
    bool read_text(const Line &line, size_t *at, std::string *text, const std::string &where)
    {
        const std::string &b = line.bytes;
        size_t i = *at;
        while (i < b.size() && b[i] != '|') {
            if (b[i] == '!') {
                error(line.from[i], "unescaped \"!\"" + where);
                return false;
            }
            if (b[i] == '\\') {
                if (i + 1 >= b.size() || !std::strchr("\\!|", b[i + 1])) {
                    error(line.from[i], "unknown escape" + where);
                    return false;
                }
                ++i;
            }
            *text += b[i++];
        }
        *at = i;
        return true;
    }

    bool finish_text(Tail tail, const std::string &text, Command *command, size_t start,
                     const std::string &where)
    {
        if (tail == Tail::TEXT) {
            command->texts.push_back(text);
            return true;
        }
        if (tail == Tail::BLOCK) {
            // The length is tested first because size() - 2 would wrap round for a shorter text.
            if (text.size() < 2 || text.compare(text.size() - 2, 2, "<>") != 0) {
                error(start, "a block transfer's file name must end in \"<>\"" + where);
                return false;
            }
            command->texts.push_back(text.substr(0, text.size() - 2));
            return true;
        }
        // Splits at each "<>" and keeps empty parts: "<>OK<>x" gives "", "OK" and "x". Fewer than
        // three parts are accepted, but a "<>" after the third adds an empty fourth and fails.
        size_t from = 0;
        for (;;) {
            const size_t split = text.find("<>", from);
            // For the last part split is npos, and substr cuts the oversized count at the end of
            // the text.
            command->texts.push_back(text.substr(from, split - from));
            if (split == std::string::npos)
                break;
            from = split + 2;
        }
        if (command->texts.size() > 3) {
            error(start, "more than three texts" + where);
            return false;
        }
        return true;
    }

    // Only a reference: the stream must outlive the Reader.
    const std::string &s_;
    Options options_;
    Result result_;
};

}  // namespace

// Reads base 36 with the digits 0-9 and A-Z: "1A" is 1 * 36 + 10 = 46. An empty string, a
// lower-case letter or any other character gives -1.
long meganum_value(const std::string &digits)
{
    if (digits.empty())
        return -1;
    long value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            return -1;
        value = value * 36 + d;
    }
    return value;
}

// Returns copies in stream order, which stay valid after the Result is gone; empty when the name
// did not occur.
std::vector<Command> Result::named(const std::string &name) const
{
    std::vector<Command> found;
    for (const Command &c : commands)
        if (c.name == name)
            found.push_back(c);
    return found;
}

// Puts one error on each line and is empty when there were none.
std::string Result::report() const
{
    std::string out;
    for (const std::string &e : errors)
        out += e + "\n";
    return out;
}

Result check(const std::string &stream, Options options)
{
    return Reader(stream, options).run();
}

}  // namespace riptest
