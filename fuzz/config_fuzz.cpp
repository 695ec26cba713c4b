/*
 * config_fuzz.cpp - the configuration file reader on any text.  The first
 * byte gives the weekday; the custom drop file is looked for in a scratch
 * directory that holds one file, so CustomFileLine has lines to read.
 */
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/subsystems.h"
#include "dropfiles/config.h"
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
    static std::string dir;
    if (dir.empty()) {
        // Memory-backed when the system has it: every input is a file.
        char shm[] = "/dev/shm/jambkit-fuzz-XXXXXX";
        char tmp[] = "/tmp/jambkit-fuzz-XXXXXX";
        char *pattern = mkdtemp(shm) ? shm : mkdtemp(tmp);
        if (pattern == nullptr)
            abort();
        scratch_dir = pattern;
        atexit(remove_scratch_dir);
        plat::files_set_sync(false);
        dir = pattern;
        plat::replace_file(dir + "/CUSTOM.DAT", "JOHN\nSMITH\n1:30:45\nCOM2\n19200\nYes\n");
    }
    if (size == 0)
        return 0;
    wk::config_reset();
    WK_CONTROL = wk_control_t();
    snprintf(WK_CONTROL.bbs_dir, sizeof WK_CONTROL.bbs_dir, "%s", dir.c_str());
    wk::config_fill_keyword_tables();
    wk::config_parse_text(std::string(reinterpret_cast<const char *>(data + 1), size - 1),
                          data[0] % 7);
    return 0;
}
