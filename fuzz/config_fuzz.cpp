/*
 * config_fuzz.cpp - the configuration file reader on any text.  The first
 * byte gives the weekday; the custom drop file is looked for in a scratch
 * directory that holds one file, so CustomFileLine has lines to read.
 */

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/config.h"
#include "jambkit/control.h"
#include "platform/files.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string dir = fuzzing::scratch_dir();
    static const bool custom_file = plat::replace_file(
        dir + "/CUSTOM.DAT", "JOHN\nSMITH\n1:30:45\nCOM2\n19200\nYes\n");
    (void)custom_file;
    if (size == 0)
        return 0;
    wk::config_reset();
    WK_CONTROL = wk_control_t();
    snprintf(WK_CONTROL.bbs_dir, sizeof WK_CONTROL.bbs_dir, "%s", dir.c_str());
    wk::config_fill_keyword_tables();
    // As option_config parses: a keyword that reaches a kit call which
    // would start the session (a colour, say) must not run wk_init here.
    wk::set_configuring(true);
    wk::config_parse_text(std::string(reinterpret_cast<const char *>(data + 1), size - 1),
                          data[0] % 7);
    wk::set_configuring(false);
    return 0;
}
