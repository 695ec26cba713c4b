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
#include "core/subsystems.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/console.h"
#include "platform/descriptor.h"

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

bool read_door32()
{
    return WK_CONTROL.drop_file_type == WK_DROP_DOOR32;
}

// DOOR32.SYS names a remote caller but hands over no descriptor: the host
// runs the door on standard input/output.
bool door32_without_handle()
{
    const DropState &state = drop_state();
    return read_door32() && state.door32_comm_type != DOOR32_LOCAL && state.door32_handle < 0;
}

// One host writes comm type 0 (local) and still puts the caller's socket in
// line 2: an open socket there is a caller, not a local session.
bool door32_local_with_socket()
{
    const DropState &state = drop_state();
    return read_door32() && state.door32_comm_type == DOOR32_LOCAL &&
           state.door32_handle >= 0 && state.door32_handle <= 0x7FFFFFFF &&
           plat::descriptor_is_socket(static_cast<int>(state.door32_handle));
}

bool speaks_telnet(int fd)
{
    const wk_control_t &c = WK_CONTROL;
    const bool named_by_door32 = read_door32() && drop_state().door32_comm_type != DOOR32_SERIAL;
    return !c.line_raw && (named_by_door32 || c.line_handle_given) &&
           plat::descriptor_is_socket(fd);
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
// never takes the caller's terminal for the sysop's console: a DOOR32.SYS
// of a remote caller without a socket.
bool door32_promises_standard_io()
{
    const wk_control_t &c = WK_CONTROL;
    if (c.line_handle_given || c.drop_file_type == WK_DROP_CUSTOM)
        return false;
    const FoundDropFile found = find_drop_file();
    return found.kind == KIND_DOOR32 && door32_names_no_socket(found.path);
}

}  // namespace

LinePlan plan_caller_line()
{
    const wk_control_t &c = WK_CONTROL;
    LinePlan plan;
    plan.utf8 = c.line_utf8 != 0;
    plan.avatar = c.user_avatar != 0;
    if (local_by_choice())
        return plan;
    if (c.line_stdio || (door32_without_handle() && !c.line_handle_given)) {
        plan.kind = CallerLine::standard_io;
        plan.input_fd = STDIN_FILENO;
        plan.output_fd = STDOUT_FILENO;
        plan.telnet = false;  // the host speaks telnet with the client, not the door
        return plan;
    }
    if (c.line_handle_given) {
        plan.kind = CallerLine::descriptor;
        plan.input_fd = plan.output_fd = c.line_handle;
    } else if (c.baud != 0 && !c.open_port) {
        plan.kind = CallerLine::descriptor;
        plan.input_fd = plan.output_fd = static_cast<int>(c.port_handle);
    } else if (door32_local_with_socket()) {
        plan.kind = CallerLine::descriptor;
        plan.input_fd = plan.output_fd = static_cast<int>(drop_state().door32_handle);
    } else {
        return plan;  // local, or a serial port the kit opens itself
    }
    plan.telnet = speaks_telnet(plan.input_fd);
    return plan;
}

void line_prepare()
{
    const wk_control_t &c = WK_CONTROL;
    console_let_go = false;
    reported_screen_length = 0;
    forget_terminal_type();
    if ((c.disable & WK_DISABLE_DROPFILE) || c.force_local)
        return;
    if (c.line_stdio || door32_promises_standard_io()) {
        plat::console_detach();
        console_let_go = true;
    }
}

void line_choose()
{
    wk_control_t &c = WK_CONTROL;
    chosen = plan_caller_line();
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
