/*
 * dropfile_fixture.h - a scratch directory per test and small file helpers
 * for the drop-file and configuration tests.
 */
#ifndef TESTS_DROPFILES_DROPFILE_FIXTURE_H
#define TESTS_DROPFILES_DROPFILE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace droptest {

// A fresh directory, removed with its files when the test ends.  The BBS
// variables and TASK are cleared so only the test decides where to look.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a file in the directory; returns its path.
    std::string put(const std::string &name, const std::string &bytes);
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    const std::string &dir() const { return dir_; }

private:
    std::string dir_;
};

std::string read_bytes(const std::string &path);
// The lines of a text with their endings, as they stand in the file.
std::vector<std::string> raw_lines(const std::string &bytes);
// Lines joined with one ending.
std::string lines_text(const std::vector<std::string> &lines, const char *end = "\r\n");
// Sets a file's last-write time, in seconds since the epoch.
void set_mtime(const std::string &path, long seconds);

}  // namespace droptest

#endif
