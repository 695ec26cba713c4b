/*
 * door_files_fuzz.cpp - the story door's text files on any bytes: the
 * first byte picks QUILMOOT.CFG or USERINFO.DAT, the rest is the file.
 * A USERINFO.DAT that is read is written back and read again, and soon
 * reads and writes back unchanged.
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

// The text of a USERINFO.DAT as the door writes it back after reading it.
std::string written_back(const std::string &text)
{
    UserInfo info{};
    if (!parse_userinfo(text, &info))
        abort();  // what the door wrote must read again
    return format_userinfo(info, info.minutes_left);
}

void userinfo_file(const std::string &text)
{
    UserInfo first{};
    if (!parse_userinfo(text, &first))
        return;
    // A field cut to its width may end in a carriage return, which the next
    // reading takes for part of the line end; from the second writing on,
    // reading and writing back must change nothing.
    const std::string second = written_back(format_userinfo(first, first.minutes_left));
    if (written_back(second) != second)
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
