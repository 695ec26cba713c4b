/*
 * exitinfo_fuzz.cpp - EXITINFO.BBS on any bytes: every layout its size can
 * pick, then the write-back over the same file and a second read.
 */
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/files.h"

namespace {

std::string scratch_dir;

void remove_scratch_dir()
{
    const std::string command = "rm -rf '" + scratch_dir + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", scratch_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path;
    if (path.empty()) {
        // Memory-backed when the system has it: every input is a file.
        char shm[] = "/dev/shm/jambkit-fuzz-XXXXXX";
        char tmp[] = "/tmp/jambkit-fuzz-XXXXXX";
        char *pattern = mkdtemp(shm) ? shm : mkdtemp(tmp);
        if (pattern == nullptr)
            abort();
        scratch_dir = pattern;
        atexit(remove_scratch_dir);
        plat::files_set_sync(false);
        path = std::string(pattern) + "/EXITINFO.BBS";
    }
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
