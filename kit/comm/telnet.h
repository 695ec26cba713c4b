/*
 * telnet.h - the telnet protocol on a caller's socket, as a pure byte
 * filter (internal).
 *
 * A BBS that hands a door its caller's telnet socket has already talked
 * the options over with the client; the door still has to speak the
 * protocol on the wire.  Output: every 0xFF (IAC) is doubled, even in
 * binary mode.  Input: commands and subnegotiations are taken out, even
 * when a read splits them; IAC IAC is the byte 0xFF; CR NUL and CR LF are
 * one CR (the caller's Enter).  Option requests are answered so that both
 * sides agree: the door echoes (ECHO), suppresses go-ahead (SGA) and
 * speaks binary both ways; it asks for the window size (NAWS) and reports
 * the rows the client gives, and asks the client's terminal type
 * (TERMINAL-TYPE) and reports the first name it gives.  Every other option
 * is refused.  The options are one row list (OPTIONS in telnet.cpp).
 *
 * The codec does no I/O: the caller's line feeds it the bytes it read and
 * sends the replies it produced.
 */
#ifndef JAMBKIT_COMM_TELNET_H
#define JAMBKIT_COMM_TELNET_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/enter_fold.h"

namespace wk {

namespace telnet {
enum : uint8_t {
    SE = 240, NOP = 241, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255
};
enum : uint8_t { OPT_BINARY = 0, OPT_ECHO = 1, OPT_SGA = 3, OPT_TTYPE = 24, OPT_NAWS = 31 };
// TERMINAL-TYPE subnegotiation verbs.
enum : uint8_t { TTYPE_IS = 0, TTYPE_SEND = 1 };
}  // namespace telnet

// Screen lengths a window size may set; a size outside them is held to them.
constexpr int TELNET_FEWEST_ROWS = 10;
constexpr int TELNET_MOST_ROWS = 200;
// Bytes of one subnegotiation that are kept (NAWS needs 5) ...
constexpr size_t TELNET_SUBNEGOTIATION_KEPT = 64;
// ... and after how many, with no IAC SE in sight, it is given up as broken.
constexpr size_t TELNET_SUBNEGOTIATION_LIMIT = 1024;
// Characters of a reported terminal type that are kept.
constexpr size_t TELNET_TERMINAL_TYPE_KEPT = 40;

// A reported number of rows as a screen length, held to the bounds above.
int screen_length_for_rows(int rows);

class TelnetCodec {
public:
    TelnetCodec();
    // The requests a door sends first: WILL ECHO, WILL SGA, WILL BINARY,
    // DO BINARY, DO NAWS, DO TERMINAL-TYPE.
    std::string start();
    // Bytes read from the caller: the data goes to `keys`, the answers to
    // option requests to `reply` (both appended).
    void decode(const uint8_t *bytes, size_t length, std::string &keys, std::string &reply);
    // Bytes for the caller with every IAC doubled, appended to `wire`.
    static void encode(const char *bytes, size_t length, std::string &wire);
    // The screen length of the last window size the client reported, held
    // to the bounds above; 0 when no new size came since the last call.
    int take_screen_length();
    // The terminal type the client reported (at most TELNET_TERMINAL_TYPE_KEPT
    // bytes); empty when none came since the last call.
    std::string take_terminal_type();

private:
    enum class State { data, command, option, subnegotiation, subnegotiation_iac };
    // Where each side of an option stands: asked for, on, or off.
    enum class Side : uint8_t { off, asked, on };

    void data_byte(uint8_t byte, std::string &keys);
    void command_byte(uint8_t byte);
    void option_byte(uint8_t option, std::string &reply);
    void subnegotiation_byte(uint8_t byte);
    void subnegotiation_end();
    void negotiate(Side &side, bool wanted, bool turning_on, uint8_t yes, uint8_t no,
                   uint8_t option, std::string &reply);
    // The client has agreed to an option: ask what the option carries.
    void client_agreed(uint8_t option, std::string &reply);

    State state_ = State::data;
    uint8_t verb_ = 0;           // WILL, WONT, DO or DONT awaiting its option
    EnterFold enter_;            // CR NUL and CR LF as one CR
    std::string sub_;            // the subnegotiation so far (bounded)
    size_t sub_length_ = 0;      // its length, kept or not
    Side ours_[256];             // options the door performs
    Side theirs_[256];           // options the client performs
    int screen_length_ = 0;
    std::string terminal_type_;
    bool terminal_type_asked_ = false;
};

}  // namespace wk

#endif
