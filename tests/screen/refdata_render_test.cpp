/*
 * Real ANSI and AVATAR screens sent with wk_send_file: the local image must
 * show what a terminal emulator (pyte, run through render_stream.py) shows
 * for the bytes the caller received; the AVATAR twin of MAIN.ANS must give
 * the same local image.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/kit_test.h"
#include "screen/windows_fixture.h"

namespace {

const std::string REFDATA = REFDATA_DIR;
const std::string RENDERER = std::string(SOURCE_DIR) + "/tests/screen/render_stream.py";

// A Python that has pyte, or empty.
std::string python_with_pyte()
{
    for (const char *python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import pyte' 2>/dev/null").c_str()) == 0)
            return python;
    return std::string();
}

class RealScreens : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        wk_control.user_page_pausing = 0;
        wk_control.statusline_on = 0;
    }
    // The local image after sending the file to a fresh screen.
    std::vector<uint8_t> send(const std::string &path)
    {
        wk_set_attrib(7);
        phys_clrscr();
        phys_gotoxy(1, 1);
        take();
        EXPECT_EQ(wk_send_file(path.c_str()), 1) << path;
        return image();
    }
    // The emulator's rendering of the caller's bytes, as an image.
    static std::vector<uint8_t> rendered(const std::string &python, const std::string &stream)
    {
        char name[] = "/tmp/jambkit-stream-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return {};
        if (write(fd, stream.data(), stream.size()) != static_cast<ssize_t>(stream.size()))
            stream.size();
        close(fd);
        const std::string command = python + " " + RENDERER + " " + name;
        FILE *pipe = popen(command.c_str(), "r");
        std::string hex;
        char buffer[4096];
        size_t n = 0;
        while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            hex.append(buffer, n);
        if (pipe)
            pclose(pipe);
        unlink(name);
        std::vector<uint8_t> cells;
        for (size_t i = 0; i + 1 < hex.size(); ++i) {
            if (hex[i] == '\n')
                continue;
            cells.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            ++i;
        }
        return cells;
    }
};

// Cells look alike: the same character and colours, or both blank on the
// same background (a blank shows no foreground).
bool looks_alike(const uint8_t *a, const uint8_t *b)
{
    const bool blank_a = a[0] == ' ' || a[0] == 0, blank_b = b[0] == ' ' || b[0] == 0;
    if (blank_a && blank_b)
        return (a[1] & 0x70) == (b[1] & 0x70);
    return a[0] == b[0] && a[1] == b[1];
}

std::string differences(const std::vector<uint8_t> &local, const std::vector<uint8_t> &remote)
{
    std::ostringstream out;
    int shown = 0;
    for (size_t i = 0; i + 1 < local.size() && i + 1 < remote.size() && shown < 5; i += 2)
        if (!looks_alike(&local[i], &remote[i])) {
            out << " (col " << (i / 2) % 80 + 1 << ", row " << (i / 2) / 80 + 1 << ": local "
                << int(local[i]) << "/" << int(local[i + 1]) << ", terminal " << int(remote[i])
                << "/" << int(remote[i + 1]) << ")";
            ++shown;
        }
    return out.str();
}

// Screens left out of the comparison, and why.
bool left_out(const std::string &path)
{
    // Uses ESC [ s / ESC [ u, which pyte does not carry out.
    if (path.find("TOPSCORE.ANS") != std::string::npos)
        return true;
    // Draws with 0x16 as a picture character, which the local interpreter
    // takes as the AVATAR command byte (it reads AVATAR from every file) and
    // pyte drops as a control character, so the two differ by design.
    return path.find("cl!-al05.ans") != std::string::npos;
}

TEST_F(RealScreens, LocalImageMatchesWhatTheCallersTerminalShows)
{
    const std::string python = python_with_pyte();
    if (python.empty())
        GTEST_SKIP() << "pyte is not installed";
    std::vector<std::string> files = kittest::files_in(REFDATA + "/ansi");
    if (files.empty())
        GTEST_SKIP() << "no reference screens in " << REFDATA;
    wk_control.user_ansi = 1;
    for (const std::string &path : files) {
        if (left_out(path))
            continue;
        const std::vector<uint8_t> local = send(path);
        const std::vector<uint8_t> remote = rendered(python, take());
        ASSERT_EQ(remote.size(), 4000u) << path;
        EXPECT_EQ(differences(local, remote), "") << path;
    }
}

TEST_F(RealScreens, AvatarTwinDrawsTheSameLocalImage)
{
    const std::string ans = REFDATA + "/ansi/MAIN.ANS", avt = REFDATA + "/avatar/MAIN.AVT";
    if (access(ans.c_str(), R_OK) != 0 || access(avt.c_str(), R_OK) != 0)
        GTEST_SKIP() << "MAIN.ANS and MAIN.AVT are not in " << REFDATA;
    use_avatar();
    const std::vector<uint8_t> from_ansi = send(ans);
    const std::vector<uint8_t> from_avatar = send(avt);
    EXPECT_TRUE(from_ansi == from_avatar) << differences(from_ansi, from_avatar);
}

}  // namespace
