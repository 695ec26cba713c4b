/*
 * console_fuzz.cpp - what the door's console receives from its viewers.
 *
 * The input is a script of chunks: a control byte (bits 0-1 the viewer,
 * bits 2-3 what happens: bytes from the viewer, a new image, the viewer
 * leaving, a page), a length byte and that many bytes.  A viewer that
 * breaks the protocol is dropped, as the console thread drops it.  Every
 * keyboard key must come from the viewer that holds the keyboard, and what
 * the hub sends must always read back as whole, valid viewer frames.
 */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sysop/console_hub.h"
#include "sysop/console_protocol.h"

namespace {

int typing_viewer = -1;
const wk::ConsoleHub *current_hub = nullptr;

void check_key(uint16_t)
{
    if (current_hub->keyboard_holder() != typing_viewer)
        abort();  // a key from a viewer that does not hold the keyboard
}

void check_output(wk::ConsoleHub &hub, int id)
{
    wk::FrameReader reader(wk::VIEWER_PAYLOAD_LIMIT, wk::viewer_receives);
    std::string &out = hub.output(id);
    reader.feed(out.data(), out.size());
    out.clear();
    wk::ConsoleFrame frame;
    wk::FrameReader::Result result;
    while ((result = reader.next(&frame)) == wk::FrameReader::FRAME) {
        if (frame.type == wk::FRAME_ROWS) {
            if (frame.payload.empty() || frame.payload.size() % wk::ROW_ENTRY_BYTES != 0)
                abort();
            for (size_t at = 0; at < frame.payload.size(); at += wk::ROW_ENTRY_BYTES)
                if (static_cast<uint8_t>(frame.payload[at]) >= wk::CONSOLE_ROWS)
                    abort();
        }
        wk::ConsoleInfo info;
        if (frame.type == wk::FRAME_INFO && !wk::decode_info(frame.payload, &info))
            abort();
    }
    if (result == wk::FrameReader::BAD)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    wk::ConsoleHub hub(check_key);
    current_hub = &hub;
    bool attached[4] = {};
    uint8_t image[wk::ConsoleHub::IMAGE_BYTES] = {};
    size_t at = 0;
    while (at + 2 <= size) {
        const int id = data[at] & 3;
        const int action = (data[at] >> 2) & 3;
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        const char *bytes = reinterpret_cast<const char *>(data + at);
        at += length;
        if (!attached[id]) {
            hub.attach(id);
            attached[id] = true;
        }
        switch (action) {
        case 0:
            typing_viewer = id;
            if (!hub.receive(id, bytes, length)) {
                hub.detach(id);
                attached[id] = false;
            }
            break;
        case 1:
            for (size_t i = 0; i < length; ++i)
                image[(static_cast<size_t>(bytes[i] & 0x7F) * 31 + i) % sizeof image] = data[at - 1];
            hub.set_image(image, length % 80, length % 25, length & 1);
            break;
        case 2:
            hub.detach(id);
            attached[id] = false;
            break;
        default:
            hub.page(std::string(bytes, length / 2), std::string(bytes + length / 2, length - length / 2));
            hub.beep();
            break;
        }
        for (int viewer = 0; viewer < 4; ++viewer)
            if (attached[viewer])
                check_output(hub, viewer);
    }
    hub.end();
    for (int viewer = 0; viewer < 4; ++viewer)
        if (attached[viewer])
            check_output(hub, viewer);
    return 0;
}
