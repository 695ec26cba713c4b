/*
 * host_rows.cpp - the kit's table of hosts for the host scenario tests.
 *
 *   host_rows                 every row, one JSON object a line
 *   host_rows match <drop> <comm type> <handle> <switches> <line 4 ...>
 *                             the row that hand-over matches: drop door32
 *                             or older, handle none / socket / given,
 *                             switches a list of STDIO and HANDLE or "-"
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dropfiles/hosts.h"

namespace {

// Door32 and older have words of their own; every other value prints as "any".
const char *drop_name(wk::HostDrop drop)
{
    return drop == wk::HostDrop::door32 ? "door32" : drop == wk::HostDrop::older ? "older" : "any";
}

const char *handle_name(wk::HostHandle handle)
{
    switch (handle) {
    case wk::HostHandle::none: return "none";
    case wk::HostHandle::socket: return "socket";
    case wk::HostHandle::given: return "given";
    case wk::HostHandle::any: return "any";
    }
    // Reached only by a value outside the four enumerators. With no default in the switch, a
    // compiler can warn when an enumerator lacks a case.
    return "?";
}

const char *line_name(wk::CallerLine line)
{
    return line == wk::CallerLine::local ? "local"
           : line == wk::CallerLine::descriptor ? "descriptor" : "standard_io";
}

// The strings go into the JSON unescaped, so a row's text must hold no quote, backslash or control
// character.
void print_row(const wk::HostRow &row)
{
    printf("{\"host\": \"%s\", \"drop\": \"%s\", \"software\": \"%s\", \"comm_type\": %d, "
           "\"handle\": \"%s\", \"stdio_switch\": %s, \"handle_switch\": %s, \"line\": \"%s\", "
           "\"telnet\": %s, \"time\": \"%s\", \"name\": \"%s\"}\n",
           row.host, drop_name(row.drop), row.software, row.comm_type, handle_name(row.handle),
           row.switches & wk::SWITCH_STDIO ? "true" : "false",
           row.switches & wk::SWITCH_HANDLE ? "true" : "false", line_name(row.line),
           row.telnet ? "true" : "false", row.time == wk::TimeUnit::seconds ? "seconds" : "minutes",
           row.name == wk::NameLine::alias ? "alias" : "real");
}

int match(int argc, char **argv)
{
    // Six counts the program name, "match" and the four fixed arguments. The software words after
    // them may be absent; software then keeps its initial value.
    if (argc < 6)
        return 2;
    wk::HandOver given;
    given.drop = strcmp(argv[2], "door32") == 0 ? wk::HostDrop::door32 : wk::HostDrop::older;
    given.comm_type = atoi(argv[3]);
    // "socket" and "given" both get the number 5 and differ only in handle_is_socket; "none"
    // becomes -1.
    given.handle = strcmp(argv[4], "none") == 0 ? -1 : 5;
    given.handle_is_socket = strcmp(argv[4], "socket") == 0;
    // strstr finds the word anywhere in the argument, so "STDIO,HANDLE" sets both bits and "-"
    // sets neither.
    if (strstr(argv[5], "STDIO"))
        given.switches |= wk::SWITCH_STDIO;
    if (strstr(argv[5], "HANDLE"))
        given.switches |= wk::SWITCH_HANDLE;
    // Joins the remaining arguments with one blank between them: "A" and "1.0" give "A 1.0".
    for (int i = 6; i < argc; ++i)
        given.software += std::string(i > 6 ? " " : "") + argv[i];
    print_row(wk::host_row_for(given));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && strcmp(argv[1], "match") == 0)
        return match(argc, argv);
    size_t count = 0;
    const wk::HostRow *rows = wk::host_rows(&count);
    for (size_t i = 0; i < count; ++i)
        print_row(rows[i]);
    return 0;
}
