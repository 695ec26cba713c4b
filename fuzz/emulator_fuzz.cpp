/*
 * emulator_fuzz.cpp - the terminal interpreter on arbitrary bytes.
 *
 * The first byte chooses whether the RemoteAccess codes are on, whether the
 * bytes are sent, and where the rest is cut into two calls; the rest is the
 * text.  The cursor must stay on the screen and, with sending on and the
 * RemoteAccess codes off, the caller must receive exactly the input.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../tests/screen/cell_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;

    emutest::CellGrid grid;
    emutest::RecordingHost host;
    wk_control_t control{};
    control.no_ra_codes = (mode & 0x01) ? 0 : 1;
    const bool send = (mode & 0x02) != 0;
    memset(control.user_name, 'N', sizeof control.user_name);  // no terminator on purpose
    if (mode & 0x04)
        grid.set_rows(1, 23);  // status lines below the window

    wk::Emulator emu(grid, host, control);
    const size_t cut = size == 0 ? 0 : (mode >> 3) % (size + 1);
    emu.process(data, cut, send);
    emu.process(data + cut, size - cut, send);

    if (grid.wherex() < 1 || grid.wherex() > 80 || grid.wherey() < 1 || grid.wherey() > 25)
        abort();
    if (send && control.no_ra_codes &&
        (host.sent.size() != size || memcmp(host.sent.data(), data, size) != 0))
        abort();
    return 0;
}
