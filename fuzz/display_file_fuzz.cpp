/*
 * display_file_fuzz.cpp - wk_send_file on any display file.
 *
 * The first byte picks what the caller's terminal shows (plain text, ANSI,
 * AVATAR, RIP) and so which of the file's forms is chosen; the rest is the
 * file, written under every name the choice may look for.  Page pausing
 * is off, so the listing never waits for a key.
 */
#include <cstdint>
#include <string>

#include "fuzz_session.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    fuzzing::start_session();
    static const std::string base = fuzzing::scratch_dir() + "/SHOW";
    const std::string file(reinterpret_cast<const char *>(data + 1), size - 1);
    for (const char *extension : {".ASC", ".ANS", ".AVT", ".RIP"})
        plat::write_file(base + extension, file);
    wk_control.user_ansi = data[0] & 1;
    wk_control.user_avatar = (data[0] >> 1) & 1;
    wk_control.user_rip = (data[0] >> 2) & 1;
    wk_control.user_page_pausing = 0;
    wk_send_file(base.c_str());
    wk_control.user_rip = 0;
    fuzzing::drain_keys();
    return 0;
}
