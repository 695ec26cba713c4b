/*
 * dropfile_text_fuzz.cpp - the text drop-file readers on any bytes.
 *
 * The first byte picks the reader (DORINFO, CHAIN.TXT, SFDOORS.DAT,
 * DOOR.SYS, CALLINFO.BBS) or the SYSINFO.DAT writer, which reads the old
 * file as it writes the new one; the rest is the file.  A file a reader
 * accepts is also written back and read again, so the writers meet
 * whatever the readers let through.  (The SYSINFO.DAT reader pauses on a
 * format error, so it is left to the unit tests.)
 */

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/kit_state.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/files.h"
#include "scratch_dir.h"

namespace {

std::string scratch_file()
{
    static const std::string path = fuzzing::scratch_dir() + "/DROP";
    wk::allocate_line_buffers();
    return path;
}

bool write_back(const std::string &path)
{
    switch (WK_CONTROL.drop_file_type) {
    case WK_DROP_CHAIN: return wk::write_chain_txt(path);
    case WK_DROP_SFDOORS: return wk::write_sfdoors_dat(path);
    case WK_DROP_DOORSYS:
    case WK_DROP_DOORSYS_52: return wk::write_door_sys(path);
    case WK_DROP_DOORSYS_SHORT: return wk::write_short_door_sys(path);
    default: return false;  // DORINFO and CALLINFO.BBS are not written back
    }
}

wk::ReadResult read_as(int reader, const std::string &path)
{
    switch (reader) {
    case 0: return wk::read_dorinfo(path);
    case 1: return wk::read_chain_txt(path);
    case 2: return wk::read_sfdoors_dat(path);
    case 3: return wk::read_door_sys(path);
    case 4: return wk::read_callinfo_bbs(path);
    default: return wk::ReadResult::failed;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int reader = data[0] % 6;
    const std::string path = scratch_file();
    if (!plat::replace_file(path, std::string(reinterpret_cast<const char *>(data + 1), size - 1)))
        return 0;
    wk::drop_state_reset();
    WK_CONTROL = wk_control_t();
    if (reader == 5)
        wk::write_sysinfo_dat(path, true);
    else if (read_as(reader, path) == wk::ReadResult::ok && write_back(path))
        read_as(reader, path);
    return 0;
}
