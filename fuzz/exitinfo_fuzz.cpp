/*
 * exitinfo_fuzz.cpp - EXITINFO.BBS on any bytes: every layout its size can
 * pick, then the write-back over the same file and a second read.
 */

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/files.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = fuzzing::scratch_dir() + "/EXITINFO.BBS";
    if (!plat::replace_file(path, std::string(reinterpret_cast<const char *>(data), size)))
        return 0;
    wk::drop_state_reset();
    WK_CONTROL = wk_control_t();
    if (wk::read_exitinfo_bbs(path)) {
        WK_CONTROL.menu_stack_pointer = data[size / 2];  // what a door might leave there
        if (wk::write_exitinfo_bbs(path))
            wk::read_exitinfo_bbs(path);
    }
    return 0;
}
