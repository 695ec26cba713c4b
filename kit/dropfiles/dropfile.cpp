/*
 * dropfile.cpp - the kit core's drop-file entry points: read the primary
 * file and the extras at init, write them back at exit; and the helpers the
 * format files share.
 */
#include <strings.h>

#include <cstdio>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/files.h"

namespace wk {
namespace {

DropState state;

constexpr uint32_t INVALID_FORMAT_PAUSE_MS = 5000;

ReadResult read_primary_kind(int kind, const std::string &path)
{
    switch (kind) {
    case KIND_NODE_DORINFO:
    case KIND_DORINFO1: return read_dorinfo(path);
    case KIND_CHAIN: return read_chain_txt(path);
    case KIND_SFDOORS: return read_sfdoors_dat(path);
    case KIND_DOORSYS: return read_door_sys(path);
    case KIND_CALLINFO: return read_callinfo_bbs(path);
    case KIND_DOOR32: return read_door32_sys(path);
    default: return ReadResult::failed;
    }
}

[[noreturn]] void invalid_format(const std::string &path)
{
    char message[400];
    snprintf(message, sizeof message, "\n\rCritical Error: Invalid format reading %s.\n\r",
             path.c_str());
    fatal(message, INVALID_FORMAT_PAUSE_MS, WK_CONTROL.errorlevel[1]);
}

std::string extra_file(const char *name)
{
    return plat::find_file_nocase(EXITPATH, name);
}

void write_primary(const std::string &path)
{
    switch (WK_CONTROL.drop_file_type) {
    case WK_DROP_CHAIN: write_chain_txt(path); break;
    case WK_DROP_SFDOORS: write_sfdoors_dat(path); break;
    case WK_DROP_DOORSYS:
    case WK_DROP_DOORSYS_52: write_door_sys(path); break;
    case WK_DROP_DOORSYS_SHORT: write_short_door_sys(path); break;
    default: break;  // DORINFO, CALLINFO.BBS, DOOR32.SYS, custom files and local sessions stay
    }
}

}  // namespace

DropState &drop_state()
{
    return state;
}

void drop_state_reset()
{
    state = DropState();
}

bool load_text_file(const std::string &path, std::string *data)
{
    return plat::read_file(path, data, TEXT_FILE_LIMIT);
}

uint32_t port_line_number(const std::string &text)
{
    if (text.size() >= 3 && strncasecmp(text.c_str(), "COM", 3) == 0)
        return leading_number(text.substr(3));
    return leading_number(text);
}

void set_port_from_number(uint32_t n)
{
    // The port counts from 0 and fits a signed byte; the handle is the number
    // itself, which for a line the BBS left open may well exceed a byte.
    // Unsigned arithmetic: any 32-bit number, 0 and 2^31 among them, gives
    // the low byte of n - 1 without overflowing.
    WK_CONTROL.port = static_cast<int8_t>(static_cast<uint8_t>(n - 1u));
    WK_CONTROL.port_handle = n;
}

uint32_t port_line_value()
{
    if (WK_CONTROL.open_port)
        return static_cast<uint32_t>(WK_CONTROL.port + 1);
    return WK_CONTROL.port_handle;
}

bool replace_drop_file(const std::string &path, const std::string &data)
{
    return !path.empty() && plat::replace_file(path, data);
}

bool dropfile_read_primary()
{
    drop_state_reset();
    const FoundDropFile found = find_drop_file();
    if (found.kind == KIND_NONE)
        return false;
    set_text(IPATH, found.path);
    set_text(EXITPATH, found.exit_dir);
    const ReadResult result = read_primary_kind(found.kind, found.path);
    if (result == ReadResult::invalid_format)
        invalid_format(found.path);
    if (result != ReadResult::ok)
        return false;
    state.primary_path = found.path;
    return true;
}

void dropfile_read_extras()
{
    const std::string exitinfo = extra_file("EXITINFO.BBS");
    if (exitinfo.empty() || !read_exitinfo_bbs(exitinfo)) {
        const std::string sysinfo = extra_file("SYSINFO.DAT");
        if (!sysinfo.empty())
            read_sysinfo_dat(sysinfo);
    }
    clamp_time_left();
}

void clamp_time_left()
{
    // A negative or impossible time from any format: none left, or a day.
    constexpr int16_t MINUTES_PER_DAY = 1440;
    int16_t &minutes = WK_CONTROL.user_timelimit;
    if (minutes < 0)
        minutes = 0;
    else if (minutes > MINUTES_PER_DAY)
        minutes = MINUTES_PER_DAY;
}

void dropfile_write_back(bool hang_up)
{
    wk_control_t &c = WK_CONTROL;
    if (c.exitinfo_read && !state.exitinfo_path.empty())
        write_exitinfo_bbs(state.exitinfo_path);
    if (c.sysinfo_read == 2 && !state.sysinfo_path.empty())
        write_sysinfo_dat(state.sysinfo_path, hang_up);
    write_primary(state.primary_path.empty() ? std::string(IPATH) : state.primary_path);
}

}  // namespace wk
