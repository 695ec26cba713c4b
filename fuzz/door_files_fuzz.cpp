/*
 * door_files_fuzz.cpp - the story door's text files on any bytes: the
 * first byte picks QUILMOOT.CFG or USERINFO.DAT, the rest is the file.
 * A USERINFO.DAT that is read is written back and read again: the second
 * reading must give the fields the first one gave.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config.h"
#include "userinfo.h"

namespace {

void config_file(const std::string &text)
{
    ConfigSettings settings = parse_config_text(text);
    if (strnlen(settings.door.cfg_pipename, sizeof settings.door.cfg_pipename) ==
        sizeof settings.door.cfg_pipename)
        abort();  // the name must end inside its field
}

void userinfo_file(const std::string &text)
{
    UserInfo first{};
    if (!parse_userinfo(text, &first))
        return;
    const std::string written = format_userinfo(first, first.minutes_left);
    UserInfo second{};
    if (!parse_userinfo(written, &second))
        abort();
    if (format_userinfo(second, second.minutes_left) != written)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    if (data[0] & 1)
        userinfo_file(text);
    else
        config_file(text);
    return 0;
}
