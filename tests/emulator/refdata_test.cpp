// Real ANSI and AVATAR screens: every one is interpreted without harm, and
// the two twins MAIN.ANS and MAIN.AVT draw the same 80 x 25 image.
#include <gtest/gtest.h>

#include "support/kit_test.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cell_grid.h"

namespace {

// Paths are built by appending to this root, and each appended part starts with its own slash, so
// the root needs none at its end.
const std::string REFDATA = REFDATA_DIR;

std::string read_file(const std::string &path)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool refdata_present()
{
    struct stat st {};
    return stat(REFDATA.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct Screen {
    emutest::CellGrid grid;
    emutest::RecordingHost host;
    wk_control_t control{};
    // Declared last because members are built in declaration order and the emulator is handed the
    // other three.
    wk::Emulator emu{grid, host, control};

    explicit Screen(const std::string &bytes)
    {
        control.no_ra_codes = 1;
        emu.process(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), true);
    }
};

TEST(RealScreens, EveryFileIsInterpretedAndPassedOnWhole)
{
    if (!refdata_present())
        GTEST_SKIP() << "no reference data at " << REFDATA;
    int files = 0;
    for (const char *sub : {"/ansi", "/avatar"}) {
        for (const std::string &path : kittest::files_in(REFDATA + sub)) {
            SCOPED_TRACE(path);
            const std::string bytes = read_file(path);
            // A fresh screen per file, so no cursor position or colour carries over from the one
            // before.
            Screen screen(bytes);
            EXPECT_EQ(screen.host.sent, bytes);
            EXPECT_GE(screen.grid.wherex(), 1);
            EXPECT_LE(screen.grid.wherex(), 80);
            EXPECT_GE(screen.grid.wherey(), 1);
            EXPECT_LE(screen.grid.wherey(), 25);
            ++files;
        }
    }
    // An existing but empty directory would otherwise pass without a single check.
    EXPECT_GT(files, 0);
}

std::string describe_differences(const emutest::CellGrid &a, const emutest::CellGrid &b)
{
    // One line per differing cell, empty when the images match. The int casts print numbers: an
    // 'A' in column 3, row 2 with attribute 7 against 15 gives "(3,2): 65/7 vs 65/15".
    std::ostringstream out;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (a.char_at(column, row) != b.char_at(column, row) ||
                a.attr_at(column, row) != b.attr_at(column, row))
                out << "(" << column << "," << row << "): " << int(a.char_at(column, row)) << "/"
                    << int(a.attr_at(column, row)) << " vs " << int(b.char_at(column, row)) << "/"
                    << int(b.attr_at(column, row)) << "\n";
    return out.str();
}

TEST(RealScreens, TwinAnsiAndAvatarScreensLookTheSame)
{
    if (!refdata_present())
        GTEST_SKIP() << "no reference data at " << REFDATA;
    Screen ansi(read_file(REFDATA + "/ansi/MAIN.ANS"));
    Screen avatar(read_file(REFDATA + "/avatar/MAIN.AVT"));
    // Comparing the text with "" makes a failure list the cells that differ.
    EXPECT_EQ(describe_differences(ansi.grid, avatar.grid), "");
}

}  // namespace
