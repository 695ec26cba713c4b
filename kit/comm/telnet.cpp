/*
 * telnet.cpp - the telnet byte filter: option negotiation in the manner of
 * RFC 1143 (answer only what changes an option's state, so two sides never
 * loop), commands and subnegotiations removed, CR NUL and CR LF folded.
 */
#include "comm/telnet.h"

namespace wk {
namespace {

bool door_performs(uint8_t option)
{
    return option == telnet::OPT_ECHO || option == telnet::OPT_SGA ||
           option == telnet::OPT_BINARY;
}

bool client_may_perform(uint8_t option)
{
    return option == telnet::OPT_BINARY || option == telnet::OPT_SGA ||
           option == telnet::OPT_NAWS;
}

void put_command(std::string &out, uint8_t verb, uint8_t option)
{
    out += static_cast<char>(telnet::IAC);
    out += static_cast<char>(verb);
    out += static_cast<char>(option);
}

}  // namespace

int screen_length_for_rows(int rows)
{
    if (rows < TELNET_FEWEST_ROWS)
        return TELNET_FEWEST_ROWS;
    return rows > TELNET_MOST_ROWS ? TELNET_MOST_ROWS : rows;
}

TelnetCodec::TelnetCodec()
{
    for (int i = 0; i < 256; ++i)
        ours_[i] = theirs_[i] = Side::off;
}

std::string TelnetCodec::start()
{
    std::string out;
    for (uint8_t option : {telnet::OPT_ECHO, telnet::OPT_SGA, telnet::OPT_BINARY}) {
        ours_[option] = Side::asked;
        put_command(out, telnet::WILL, option);
    }
    for (uint8_t option : {telnet::OPT_BINARY, telnet::OPT_NAWS}) {
        theirs_[option] = Side::asked;
        put_command(out, telnet::DO, option);
    }
    return out;
}

void TelnetCodec::decode(const uint8_t *bytes, size_t length, std::string &keys,
                         std::string &reply)
{
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = bytes[i];
        switch (state_) {
        case State::data:
            if (byte == telnet::IAC)
                state_ = State::command;
            else
                data_byte(byte, keys);
            break;
        case State::command:
            if (byte == telnet::IAC) {  // IAC IAC: the data byte 0xFF
                state_ = State::data;
                data_byte(byte, keys);
            } else {
                command_byte(byte);
            }
            break;
        case State::option:
            state_ = State::data;
            option_byte(byte, reply);
            break;
        case State::subnegotiation:
            if (byte == telnet::IAC)
                state_ = State::subnegotiation_iac;
            else
                subnegotiation_byte(byte);
            break;
        case State::subnegotiation_iac:
            if (byte == telnet::IAC) {  // a doubled 0xFF inside the parameters
                state_ = State::subnegotiation;
                subnegotiation_byte(byte);
            } else if (byte == telnet::SE) {
                state_ = State::data;
                subnegotiation_end();
            } else {
                // A client that never closed its subnegotiation: drop it and
                // take the byte as the command it starts.
                sub_.clear();
                command_byte(byte);
            }
            break;
        }
    }
}

// CR is the caller's Enter; the NUL or LF a client sends after it is not.
void TelnetCodec::data_byte(uint8_t byte, std::string &keys)
{
    const bool after_cr = after_cr_;
    after_cr_ = byte == '\r';
    if (after_cr && (byte == 0 || byte == '\n'))
        return;
    keys += static_cast<char>(byte);
}

void TelnetCodec::command_byte(uint8_t byte)
{
    switch (byte) {
    case telnet::WILL:
    case telnet::WONT:
    case telnet::DO:
    case telnet::DONT:
        verb_ = byte;
        state_ = State::option;
        break;
    case telnet::SB:
        sub_.clear();
        sub_length_ = 0;
        state_ = State::subnegotiation;
        break;
    default:  // NOP, data mark, break, go-ahead and the rest: nothing to do
        state_ = State::data;
        break;
    }
}

void TelnetCodec::option_byte(uint8_t option, std::string &reply)
{
    switch (verb_) {
    case telnet::DO:  // the client asks the door to perform the option
        negotiate(ours_[option], door_performs(option), true, telnet::WILL, telnet::WONT,
                  option, reply);
        break;
    case telnet::DONT:
        negotiate(ours_[option], false, false, telnet::WILL, telnet::WONT, option, reply);
        break;
    case telnet::WILL:  // the client offers to perform it
        negotiate(theirs_[option], client_may_perform(option), true, telnet::DO, telnet::DONT,
                  option, reply);
        break;
    case telnet::WONT:
        negotiate(theirs_[option], false, false, telnet::DO, telnet::DONT, option, reply);
        break;
    }
}

// One side of an option meets a request to turn it on or off.  An answer
// to the door's own request, or a request for the state the option already
// has, is not answered.
void TelnetCodec::negotiate(Side &side, bool wanted, bool turning_on, uint8_t yes, uint8_t no,
                            uint8_t option, std::string &reply)
{
    if (turning_on) {
        if (side == Side::asked) {
            side = Side::on;
        } else if (side == Side::off) {
            side = wanted ? Side::on : Side::off;
            put_command(reply, wanted ? yes : no, option);
        }
        return;
    }
    if (side == Side::on)
        put_command(reply, no, option);
    side = Side::off;
}

void TelnetCodec::subnegotiation_byte(uint8_t byte)
{
    ++sub_length_;
    if (sub_.size() < TELNET_SUBNEGOTIATION_KEPT)
        sub_ += static_cast<char>(byte);
    if (sub_length_ >= TELNET_SUBNEGOTIATION_LIMIT) {
        // No end in sight: a broken peer must not silence the caller for good.
        sub_.clear();
        state_ = State::data;
    }
}

// NAWS: option, width (2 bytes), height (2 bytes), high byte first.  A
// height of 0 means the client does not know it.
void TelnetCodec::subnegotiation_end()
{
    if (sub_length_ == 5 && sub_.size() == 5 && static_cast<uint8_t>(sub_[0]) == telnet::OPT_NAWS) {
        const int rows = static_cast<uint8_t>(sub_[3]) << 8 | static_cast<uint8_t>(sub_[4]);
        if (rows != 0)
            screen_length_ = screen_length_for_rows(rows);
    }
    sub_.clear();
}

void TelnetCodec::encode(const char *bytes, size_t length, std::string &wire)
{
    for (size_t i = 0; i < length; ++i) {
        wire += bytes[i];
        if (static_cast<uint8_t>(bytes[i]) == telnet::IAC)
            wire += bytes[i];
    }
}

int TelnetCodec::take_screen_length()
{
    const int length = screen_length_;
    screen_length_ = 0;
    return length;
}

}  // namespace wk
