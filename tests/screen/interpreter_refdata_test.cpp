// Real ANSI and AVATAR screens: every one is interpreted without harm, and
// the two twins MAIN.ANS and MAIN.AVT draw the same 80 x 25 image.
#include <gtest/gtest.h>

#include "support/kit_test.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cell_grid.h"
#include "jambkit.h"
#include "screen/local_screen.h"

namespace {

// The tests here run stored ANSI and AVATAR screens through the interpreter and check both the
// picture it draws and the bytes it passes on. A Screen feeds one whole file to its own
// interpreter while it is being constructed, so a finished Screen is a result ready to be queried.
// Pictures are compared through CellAt readers, which lets one routine set a model grid against
// another grid or against the kit's own video image. Each test skips itself when the reference
// directory is absent.
const std::string REFDATA = REFDATA_DIR;

// A file that cannot be opened comes back as an empty string, not as an error.
std::string read_file(const std::string &path)
{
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

// The interpreter is built from the grid, host and control record, so emu must stay declared after
// them: members are initialised in declaration order.
struct Screen {
    emutest::CellGrid grid;
    emutest::RecordingHost host;
    wk_control_t control{};
    wk::Emulator emu{grid, host, control};

    explicit Screen(const std::string &bytes)
    {
        // Must be set before the bytes are processed; with RemoteAccess codes on, a code in the
        // art would be replaced and the sent bytes would no longer equal the file.
        control.no_ra_codes = 1;
        emu.process(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), true);
    }
};

TEST(RealScreensInterpreted, EveryFileIsInterpretedAndPassedOnWhole)
{
    if (!refdata_present())
        GTEST_SKIP() << "no reference data at " << REFDATA;
    int files = 0;
    for (const char *sub : {"/ansi", "/avatar"}) {
        for (const std::string &path : kittest::files_in(REFDATA + sub)) {
            SCOPED_TRACE(path);
            const std::string bytes = read_file(path);
            Screen screen(bytes);
            EXPECT_EQ(screen.host.sent, bytes);
            EXPECT_GE(screen.grid.wherex(), 1);
            EXPECT_LE(screen.grid.wherex(), 80);
            EXPECT_GE(screen.grid.wherey(), 1);
            EXPECT_LE(screen.grid.wherey(), 25);
            ++files;
        }
    }
    // Without this count, empty directories would let the test pass with nothing interpreted.
    EXPECT_GT(files, 0);
}

// A cell as character and attribute, 1-based screen coordinates.
using CellAt = std::function<std::pair<int, int>(int column, int row)>;

// The returned function refers to the grid and does not copy it, so the grid must outlive it. The
// int casts make differing cells print as numbers.
CellAt cells_of(const emutest::CellGrid &grid)
{
    return [&grid](int column, int row) {
        return std::make_pair(int(grid.char_at(column, row)), int(grid.attr_at(column, row)));
    };
}

// Equal screens give an empty string, which is what the callers expect. An 'A' against a 'B' in
// column 3 of row 1, both in attribute 7, gives "(3,1): 65/7 vs 66/7".
std::string describe_differences(const CellAt &a, const CellAt &b)
{
    std::ostringstream out;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (a(column, row) != b(column, row))
                out << "(" << column << "," << row << "): " << a(column, row).first << "/"
                    << a(column, row).second << " vs " << b(column, row).first << "/"
                    << b(column, row).second << "\n";
    return out.str();
}

TEST(RealScreensInterpreted, TwinAnsiAndAvatarScreensLookTheSame)
{
    if (!refdata_present())
        GTEST_SKIP() << "no reference data at " << REFDATA;
    Screen ansi(read_file(REFDATA + "/ansi/MAIN.ANS"));
    Screen avatar(read_file(REFDATA + "/avatar/MAIN.AVT"));
    EXPECT_EQ(describe_differences(cells_of(ansi.grid), cells_of(avatar.grid)), "");
}

// The kit's own local screen, which takes plain characters in runs, shows
// every real screen as the interpreter's model screen does.
TEST(RealScreensInterpreted, LookTheSameOnTheLocalScreen)
{
    if (!refdata_present())
        GTEST_SKIP() << "no reference data at " << REFDATA;
    kittest::start_local_session();
    wk_control.no_ra_codes = 1;
    const CellAt local = [](int column, int row) {
        // Two bytes per cell, character first: column 1 of row 2 is at offset 160, and column 80
        // of row 25 at 3998.
        const uint8_t *c = wk::screen_active_image() + ((row - 1) * 80 + column - 1) * 2;
        return std::make_pair(int(c[0]), int(c[1]));
    };
    for (const char *sub : {"/ansi", "/avatar"}) {
        for (const std::string &path : kittest::files_in(REFDATA + sub)) {
            SCOPED_TRACE(path);
            const std::string bytes = read_file(path);
            // The session's screen is shared by all files while each model starts new, so window,
            // colour, cells and any unfinished sequence are reset first.
            phys_setwindow(1, 1, 80, 25);
            phys_setattrib(7);
            phys_clrscr();
            wk::emu_reset();
            wk::emu_process(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                            false);
            Screen model(bytes);
            EXPECT_EQ(describe_differences(cells_of(model.grid), local), "");
            EXPECT_EQ(wk_wherex(), model.grid.wherex());
            EXPECT_EQ(wk_wherey(), model.grid.wherey());
        }
    }
    wk_exit(0, 0);
}

}  // namespace
