/*
 * emu_fixture.h - an interpreter wired to a cell grid and a recording host,
 * with its own control record (RemoteAccess codes off, as after init).
 */
#ifndef TESTS_EMULATOR_EMU_FIXTURE_H
#define TESTS_EMULATOR_EMU_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "cell_grid.h"

namespace emutest {

class EmuTest : public ::testing::Test {
protected:
    EmuTest() { control.no_ra_codes = 1; control.cur_attrib = -1; }

    void feed(const std::string &bytes, bool send = true)
    {
        emu.process(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), send);
    }
    // Fills every row with its own letter ('a' for row 1 ...), attribute 7.
    void fill_rows()
    {
        for (int row = 1; row <= 25; ++row) {
            grid.gotoxy(1, row);
            grid.setscroll(false);
            for (int column = 1; column <= 80; ++column)
                grid.putch(static_cast<unsigned char>('a' + row - 1));
        }
        grid.setscroll(true);
        grid.gotoxy(1, 1);
    }
    std::string row_of(char c) const { return std::string(80, c); }

    CellGrid grid;
    RecordingHost host;
    wk_control_t control{};
    wk::Emulator emu{grid, host, control};
};

}  // namespace emutest

#endif
