/*
 * telnet.cpp - the telnet byte filter: option negotiation in the manner of
 * RFC 1143 (answer only what changes an option's state, so two sides never
 * loop), commands and subnegotiations removed, CR NUL and CR LF folded.
 */
#include "comm/telnet.h"

namespace wk {
namespace {

// The options the door takes part in, one row each; every other option is
// refused both ways.
struct OptionRow {
    uint8_t option;
    bool door_performs;   // the door agrees to DO
    bool client_may;      // the door agrees to the client's WILL
    bool door_offers;     // WILL sent at the start
    bool door_asks;       // DO sent at the start
};

constexpr OptionRow OPTIONS[] = {
    {telnet::OPT_ECHO, true, false, true, false},    // the door echoes
    {telnet::OPT_SGA, true, true, true, false},      // no go-ahead
    {telnet::OPT_BINARY, true, true, true, true},    // 8-bit bytes both ways
    {telnet::OPT_NAWS, false, true, false, true},    // the window size
    {telnet::OPT_TTYPE, false, true, false, true},   // the terminal's type
};

const OptionRow *option_row(uint8_t option)
{
    for (const OptionRow &row : OPTIONS)
        if (row.option == option)
            return &row;
    return nullptr;
}

bool door_performs(uint8_t option)
{
    const OptionRow *row = option_row(option);
    return row != nullptr && row->door_performs;
}

bool client_may_perform(uint8_t option)
{
    const OptionRow *row = option_row(option);
    return row != nullptr && row->client_may;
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
    for (const OptionRow &row : OPTIONS)
        if (row.door_offers) {
            ours_[row.option] = Side::asked;
            put_command(out, telnet::WILL, row.option);
        }
    for (const OptionRow &row : OPTIONS)
        if (row.door_asks) {
            theirs_[row.option] = Side::asked;
            put_command(out, telnet::DO, row.option);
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
    if (enter_.keeps(byte))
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
        if (theirs_[option] == Side::on)
            client_agreed(option, reply);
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

// TERMINAL-TYPE carries nothing until asked: IAC SB TTYPE SEND IAC SE,
// once (a client that cycles through its names is asked for the first).
void TelnetCodec::client_agreed(uint8_t option, std::string &reply)
{
    if (option != telnet::OPT_TTYPE || terminal_type_asked_)
        return;
    terminal_type_asked_ = true;
    const char ask[] = {static_cast<char>(telnet::IAC), static_cast<char>(telnet::SB),
                        static_cast<char>(telnet::OPT_TTYPE), static_cast<char>(telnet::TTYPE_SEND),
                        static_cast<char>(telnet::IAC), static_cast<char>(telnet::SE)};
    reply.append(ask, sizeof ask);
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
// height of 0 means the client does not know it.  TERMINAL-TYPE: option,
// IS, the name (printable characters; the rest of a long name is cut).
void TelnetCodec::subnegotiation_end()
{
    if (sub_.size() >= 2 && static_cast<uint8_t>(sub_[0]) == telnet::OPT_TTYPE &&
        static_cast<uint8_t>(sub_[1]) == telnet::TTYPE_IS) {
        std::string name;
        for (size_t i = 2; i < sub_.size() && name.size() < TELNET_TERMINAL_TYPE_KEPT; ++i)
            if (sub_[i] > ' ' && sub_[i] < 0x7F)
                name += sub_[i];
        if (!name.empty())
            terminal_type_ = name;
    }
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

std::string TelnetCodec::take_terminal_type()
{
    std::string name;
    name.swap(terminal_type_);
    return name;
}

int TelnetCodec::take_screen_length()
{
    const int length = screen_length_;
    screen_length_ = 0;
    return length;
}

}  // namespace wk
