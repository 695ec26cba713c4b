/*
 * line_plan.cpp - choosing the caller's line at wk_init, and the telnet and
 * UTF-8 filters on it.
 */
#include "comm/line_plan.h"

#include <unistd.h>

#include <cstdlib>

#include <atomic>

#include "comm/telnet.h"
#include "comm/terminal_type.h"
#include "comm/utf8_line.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/dropfile.h"
#include "dropfiles/hosts.h"
#include "jambkit/control.h"
#include "platform/console.h"
#include "platform/descriptor.h"
#include "platform/write_whole.h"

namespace wk {
namespace {

// A speed for a remote caller whose drop file gave none: 0 would make the
// session local.
constexpr uint32_t NOMINAL_SPEED = 38400;

LinePlan chosen;
bool console_let_go = false;
// Rows the client reported, waiting for the program's thread; 0 none.
std::atomic<int> reported_screen_length{0};

bool local_by_choice()
{
    const wk_control_t &c = WK_CONTROL;
    return (c.disable & WK_DISABLE_DROPFILE) || c.force_local ||
           c.drop_file_type == WK_DROP_NONE;
}

bool speaks_telnet(const HostRow &host, int fd)
{
    const wk_control_t &c = WK_CONTROL;
    const bool telnet = c.line_raw ? false : (c.line_telnet || host.telnet);
    return telnet && plat::descriptor_is_socket(fd);
}

void make_remote(uint32_t handle)
{
    wk_control_t &c = WK_CONTROL;
    c.open_port = 0;
    c.port_handle = handle;
    if (c.port == -1)
        c.port = 0;
    if (c.baud == 0)
        c.baud = NOMINAL_SPEED;
}

// Looked for before the drop file is read, so that the keyboard thread
// never takes the caller's terminal for the sysop's console.
bool door32_promises_standard_io()
{
    const wk_control_t &c = WK_CONTROL;
    if (c.drop_file_type == WK_DROP_CUSTOM)
        return false;
    const FoundDropFile found = find_drop_file();
    Door32Head head;
    if (found.kind != KIND_DOOR32 || !door32_file_head(found.path, &head))
        return false;
    return host_row_for(door32_hand_over(head)).line == CallerLine::standard_io;
}

std::string refusal(long handle)
{
    return "The line handle " + std::to_string(handle) +
           " cannot be the caller's line (no descriptor has that number, or it is the"
           " door's own standard input, output or error).";
}

}  // namespace

LinePlan plan_caller_line()
{
    LinePlan plan;
    plan.utf8 = WK_CONTROL.line_utf8 != 0;
    plan.avatar = WK_CONTROL.user_avatar != 0;
    if (local_by_choice())
        return plan;
    const HandOver given = session_hand_over();
    const HostRow &host = host_row_for(given);
    plan.host = host.host;
    plan.kind = host.line;
    switch (host.line) {
    case CallerLine::local:
        break;  // local, or a serial port the kit opens itself
    case CallerLine::standard_io:
        plan.input_fd = STDIN_FILENO;
        plan.output_fd = STDOUT_FILENO;
        break;  // the host speaks telnet with the client, not the door
    case CallerLine::descriptor:
        if (!usable_line_handle(given.handle)) {
            plan.kind = CallerLine::local;
            plan.refused = refusal(given.handle);
            break;
        }
        plan.input_fd = plan.output_fd = static_cast<int>(given.handle);
        plan.telnet = speaks_telnet(host, plan.input_fd);
        break;
    }
    return plan;
}

void line_prepare()
{
    const wk_control_t &c = WK_CONTROL;
    chosen = LinePlan();
    console_let_go = false;
    reported_screen_length = 0;
    forget_terminal_type();
    if ((c.disable & WK_DISABLE_DROPFILE) || c.force_local)
        return;
    if (c.line_stdio || (!c.line_handle_given && door32_promises_standard_io())) {
        plat::console_detach();
        console_let_go = true;
    }
}

void line_say_at_start(const char *text)
{
    const wk_control_t &c = WK_CONTROL;
    int fd = -1;
    if (chosen.kind != CallerLine::local)
        fd = chosen.output_fd;
    else if (c.line_stdio && !c.force_local)
        fd = STDOUT_FILENO;
    else if (c.line_handle_given && usable_line_handle(c.line_handle))
        fd = c.line_handle;
    if (fd < 0)
        return;
    const std::string line = std::string("\r\n") + text + "\r\n";
    plat::write_whole(fd, line.data(), line.size());
}

void line_choose()
{
    wk_control_t &c = WK_CONTROL;
    chosen = plan_caller_line();
    if (!chosen.refused.empty())
        startup_failure(critical_error(chosen.refused.c_str()));
    line_join_codecs();
    switch (chosen.kind) {
    case CallerLine::local:
        return;
    case CallerLine::standard_io:
        if (!console_let_go) {
            // Only when the drop file changed between the two looks: the
            // console stops drawing, though its keyboard thread (whose end
            // would end the session) reads on.
            plat::console_detach();
            console_let_go = true;
        }
        make_remote(STDIN_FILENO);
        if (const int rows = plat::terminal_rows(STDIN_FILENO))
            c.user_screen_length = static_cast<uint16_t>(screen_length_for_rows(rows));
        note_terminal_type(getenv("TERM"));  // the host's pty says what the caller has
        apply_terminal_type();
        return;
    case CallerLine::descriptor:
        make_remote(static_cast<uint32_t>(chosen.input_fd));
        return;
    }
}

const LinePlan &line_plan()
{
    return chosen;
}

struct CallerCodecs::Codecs {
    bool telnet = false;
    bool utf8 = false;
    bool avatar = false;
    TelnetCodec telnet_codec;
    Utf8Encoder encoder;
    Utf8Decoder decoder;
    std::string scratch;
};

CallerCodecs::CallerCodecs(const LinePlan &plan) : codecs_(std::make_unique<Codecs>())
{
    codecs_->telnet = plan.telnet;
    codecs_->utf8 = plan.utf8;
    codecs_->avatar = plan.avatar;
}

CallerCodecs::~CallerCodecs() = default;

std::string CallerCodecs::greeting()
{
    return codecs_->telnet ? codecs_->telnet_codec.start() : std::string();
}

void CallerCodecs::input(const uint8_t *bytes, size_t length, std::string &keys, std::string &reply)
{
    Codecs &k = *codecs_;
    if (!k.telnet && !k.utf8) {
        keys.append(reinterpret_cast<const char *>(bytes), length);
        return;
    }
    if (!k.telnet) {
        k.decoder.decode(reinterpret_cast<const char *>(bytes), length, keys);
        return;
    }
    if (!k.utf8) {
        k.telnet_codec.decode(bytes, length, keys, reply);
    } else {
        k.scratch.clear();
        k.telnet_codec.decode(bytes, length, k.scratch, reply);
        k.decoder.decode(k.scratch.data(), k.scratch.size(), keys);
    }
    if (const int rows = k.telnet_codec.take_screen_length())
        reported_screen_length = rows;
    const std::string terminal = k.telnet_codec.take_terminal_type();
    if (!terminal.empty())
        note_terminal_type(terminal.c_str());
}

void CallerCodecs::output(const char *bytes, size_t length, std::string &wire)
{
    Codecs &k = *codecs_;
    if (!k.utf8) {
        if (k.telnet)
            TelnetCodec::encode(bytes, length, wire);
        else
            wire.append(bytes, length);
        return;
    }
    if (!k.telnet) {
        k.encoder.encode(bytes, length, k.avatar, wire);
        return;
    }
    std::string utf8;
    k.encoder.encode(bytes, length, k.avatar, utf8);
    TelnetCodec::encode(utf8.data(), utf8.size(), wire);
}

void line_apply_window_size()
{
    const int rows = reported_screen_length.exchange(0);
    if (rows > 0)
        WK_CONTROL.user_screen_length = static_cast<uint16_t>(rows);
    apply_terminal_type();
}

}  // namespace wk
