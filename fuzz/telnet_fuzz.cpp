/*
 * telnet_fuzz.cpp - the telnet and UTF-8 input filters on arbitrary bytes.
 *
 * The first byte says where the rest is cut into two reads.  The keys and
 * answers must not depend on the cut, the keys are never more than the
 * input, and bytes the door sent escaped (every IAC doubled) must come back
 * as they were, with CR NUL and CR LF folded to CR.
 */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comm/telnet.h"
#include "comm/utf8_line.h"

namespace {

struct Result {
    std::string keys, reply;
};

Result decode_in_two(const uint8_t *data, size_t size, size_t cut)
{
    wk::TelnetCodec codec;
    codec.start();
    Result out;
    codec.decode(data, cut, out.keys, out.reply);
    codec.decode(data + cut, size - cut, out.keys, out.reply);
    codec.take_screen_length();
    return out;
}

std::string folded(const uint8_t *data, size_t size)
{
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (i > 0 && data[i - 1] == '\r' && (data[i] == 0 || data[i] == '\n'))
            continue;
        out += static_cast<char>(data[i]);
    }
    return out;
}

std::string utf8_in_two(const std::string &bytes, size_t cut)
{
    wk::Utf8Decoder decoder;
    std::string out;
    if (cut > bytes.size())
        cut = bytes.size();
    decoder.decode(bytes.data(), cut, out);
    decoder.decode(bytes.data() + cut, bytes.size() - cut, out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t cut = data[0] % size;
    ++data;
    --size;

    const Result whole = decode_in_two(data, size, 0);
    const Result split = decode_in_two(data, size, cut > size ? size : cut);
    if (whole.keys != split.keys || whole.reply != split.reply || whole.keys.size() > size)
        abort();

    std::string wire;
    wk::TelnetCodec::encode(reinterpret_cast<const char *>(data), size, wire);
    const Result back = decode_in_two(reinterpret_cast<const uint8_t *>(wire.data()), wire.size(),
                                      cut > wire.size() ? wire.size() : cut);
    if (back.keys != folded(data, size) || !back.reply.empty())
        abort();

    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string cp437 = utf8_in_two(bytes, 0);
    if (cp437 != utf8_in_two(bytes, cut) || cp437.size() > size)
        abort();
    return 0;
}
