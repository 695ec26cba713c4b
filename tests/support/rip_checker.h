/*
 * rip_checker.h - reads a byte stream as a RIPscrip 1.54 terminal would and
 * proves every command in it well formed.
 *
 * A command line starts with "!" at the start of a line, or with ^A or ^B
 * anywhere, followed by "|".  It runs to the end of the line; a "\" just
 * before the line end continues it on the next line.  Each command is "|",
 * optional level digits, the command character and its parameters: MegaNum
 * fields of the exact widths the protocol gives the command, then, for the
 * commands that take one, a text in which "!", "|" and "\" are escaped by
 * a "\".  Everything else is text for the terminal's text window.
 *
 * The checker rejects unknown commands, fields of the wrong width or with
 * digits outside 0-9 and A-Z, a wrong number of parameters, characters left
 * after a command's last parameter, a bare "!" or an unknown escape in a
 * text, and a command line that the stream does not end.  It returns the
 * commands with their numbers decoded, so that tests compare geometry.
 */
#ifndef TESTS_SUPPORT_RIP_CHECKER_H
#define TESTS_SUPPORT_RIP_CHECKER_H

#include <cstddef>
#include <string>
#include <vector>

namespace riptest {

struct Command {
    std::string name;                // level digits and command character: "c", "1U", "1\x1b"
    std::vector<long> numbers;       // the MegaNum fields in order; -1 for a blank field
    std::vector<std::string> texts;  // the text, unescaped; a button's split at "<>"
    size_t offset = 0;               // where its "|" stands in the stream

    long operator[](size_t i) const { return i < numbers.size() ? numbers[i] : -2; }
    std::string text() const { return texts.empty() ? std::string() : texts.back(); }
};

struct Options {
    // Accept a field made only of blanks (decoded as -1): the form in which
    // the door's layer sends a value that does not fit.  Off, it is an error.
    bool blank_fields = false;
};

struct Result {
    std::vector<Command> commands;
    std::vector<std::string> errors;  // each with the stream offset it concerns

    bool ok() const { return errors.empty(); }
    // The commands of one name, in stream order.
    std::vector<Command> named(const std::string &name) const;
    // The errors, one a line, for a failing test's message.
    std::string report() const;
};

Result check(const std::string &stream, Options options = Options());

// The value of a MegaNum (digits 0-9, A-Z); -1 when it is not one.
long meganum_value(const std::string &digits);

}  // namespace riptest

#endif
