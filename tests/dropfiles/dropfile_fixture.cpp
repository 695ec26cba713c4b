/*
 * dropfile_fixture.cpp - scratch directories and file helpers.
 */
#include "dropfile_fixture.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/kit_state.h"
#include "dropfiles/config.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"

namespace droptest {

void ScratchDir::SetUp()
{
    // mkdtemp() writes the chosen name over the X characters, so this must be a writable array,
    // and it is copied to dir_ only afterwards.
    char pattern[] = "/tmp/jambkit-drop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    for (const char *name : {"TASK", "RA", "QUICK", "PCB", "BBS"})
        unsetenv(name);
    // Once wk_init() has run in this process the record is left alone, so later cases must set
    // what they depend on.
    if (!wk::initialised()) {  // each case starts from the record as loaded
        memset(&wk_control, 0, sizeof wk_control);
        _NODE_NUMBER = 0xFFFF;
    }
    wk::allocate_line_buffers();
    wk::drop_state_reset();
    wk::config_reset();
}

void ScratchDir::TearDown()
{
    // Write permission is restored first, because rm cannot take entries out of a directory that
    // is read-only.
    const std::string command = "chmod -R u+w '" + dir_ + "' && rm -rf '" + dir_ + "'";
    if (system(command.c_str()) != 0)
        ADD_FAILURE() << "could not remove " << dir_;
}

// The stream closes when the function returns, so the bytes are in the file before the caller uses
// the path.
std::string ScratchDir::put(const std::string &name, const std::string &bytes)
{
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
}

std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> raw_lines(const std::string &bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        // A last line without LF ends at the last byte: "a\nb" gives "a\n" and "b".
        if (lf == std::string::npos)
            lf = bytes.size() - 1;
        lines.push_back(bytes.substr(start, lf - start + 1));
        start = lf + 1;
    }
    return lines;
}

std::string lines_text(const std::vector<std::string> &lines, const char *end)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + end;
    return text;
}

void set_mtime(const std::string &path, long seconds)
{
    // The first entry is the access time, the second the modification time. Whole seconds let two
    // files tie exactly.
    struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

}  // namespace droptest
