/*
 * console_hub.cpp - viewers of the door's console: hello, keys, the
 * keyboard holder, and the rows each viewer still lacks.
 */
#include "sysop/console_hub.h"

#include <cstring>

namespace wk {

namespace {
// A viewer's user name is cut to this many characters in the keyboard
// notices, which share one 80-column row with the node and the caller.
constexpr size_t VIEWER_NAME_LIMIT = 16;
}  // namespace

// Keeps one record per viewer id and turns received bytes into key codes and holder changes, and
// session events into frames appended to that viewer's out string. Bytes pass through receive, the
// viewer's FrameReader and handle, which insists on a hello first. Setting the image or cursor
// only stores it; output encodes the differences once the viewer's out is empty. At most one
// viewer holds the keyboard, and holder_ is -1 while it is free. Nothing here locks, so calls must
// not overlap.
ConsoleHub::ConsoleHub(KeySink keys) : keys_(keys)
{
    for (size_t i = 0; i < IMAGE_BYTES; i += 2) {
        image_[i] = ' ';
        image_[i + 1] = 7;
    }
}

void ConsoleHub::attach(int id)
{
    // emplace leaves an existing key alone, so a reused id would otherwise inherit the old
    // viewer's mode and half-read frame.
    viewers_.erase(id);
    viewers_.emplace(std::piecewise_construct, std::forward_as_tuple(id), std::forward_as_tuple());
}

void ConsoleHub::detach(int id)
{
    // Erased before the keyboard is freed, so only the remaining viewers are told of the change.
    viewers_.erase(id);
    if (holder_ == id)
        set_holder(-1);
}

bool ConsoleHub::receive(int id, const char *data, size_t length)
{
    auto found = viewers_.find(id);
    if (found == viewers_.end())
        return false;
    Viewer &viewer = found->second;
    viewer.in.feed(data, length);
    ConsoleFrame frame;
    // One chunk may hold several frames or part of one, so this runs until the reader wants more.
    // Frames handled before a bad one keep their effect.
    for (;;) {
        const FrameReader::Result result = viewer.in.next(&frame);
        if (result == FrameReader::MORE)
            return true;
        if (result == FrameReader::BAD || !handle(id, viewer, frame))
            return false;
    }
}

bool ConsoleHub::handle(int id, Viewer &viewer, const ConsoleFrame &frame)
{
    if (frame.type == FRAME_HELLO)
        return hello(id, viewer, frame);
    if (viewer.mode != MODE_VIEW)
        return false;  // only an attached viewer types or takes the keyboard
    switch (frame.type) {
    case FRAME_KEYS:
        return keys(id, viewer, frame);
    case FRAME_TAKE:
        if (!frame.payload.empty())
            return false;
        set_holder(id);
        return true;
    case FRAME_RELEASE:
        if (!frame.payload.empty())
            return false;
        // A release from a viewer that is not the holder is accepted and changes nothing.
        if (holder_ == id)
            set_holder(-1);
        return true;
    default:
        return false;
    }
}

bool ConsoleHub::hello(int id, Viewer &viewer, const ConsoleFrame &frame)
{
    PayloadReader reader(frame.payload);
    uint8_t mode;
    std::string name;
    if (viewer.mode != -1 || !reader.byte(&mode) || !reader.text(&name) || reader.left() != 0 ||
        mode > MODE_WATCH)
        return false;
    viewer.mode = mode;
    // The user name with the viewer's number among the consoles that came
    // to view since the door started, so that two consoles of one user
    // differ; a tool that only asks for the details (a node list looking
    // which door is which) is no console and takes no number.
    if (mode == MODE_VIEW)
        viewer.number = ++viewers_seen_;
    std::string shown = printable_text(name);
    if (shown.size() > VIEWER_NAME_LIMIT)
        shown.resize(VIEWER_NAME_LIMIT);
    viewer.name = shown + " at console " + std::to_string(viewer.number);
    if (mode == MODE_INFO) {
        put_frame(viewer.out, FRAME_INFO, encode_info(info_));
        viewer.done_after_send = true;
    } else if (mode == MODE_VIEW) {
        put_frame(viewer.out, FRAME_INFO, encode_info(info_));
        tell_keyboard(id, viewer);
    } else {
        // A watcher follows the session's details as well as its pages, so
        // a list of nodes stays current without asking each node again.
        put_frame(viewer.out, FRAME_INFO, encode_info(info_));
    }
    return true;
}

bool ConsoleHub::keys(int id, Viewer &viewer, const ConsoleFrame &frame)
{
    // Each code takes two bytes, so an odd length would end in half a key.
    if (frame.payload.size() % 2 != 0 || frame.payload.empty())
        return false;
    if (holder_ == -1)
        set_holder(id);  // the first viewer to type takes a free keyboard
    if (holder_ != id) {
        tell_keyboard(id, viewer);  // refused: say again who types
        return true;
    }
    PayloadReader reader(frame.payload);
    uint16_t code;
    while (reader.u16(&code))
        keys_(code);
    return true;
}

void ConsoleHub::set_holder(int id)
{
    if (holder_ == id)
        return;
    // Stored before the loop because tell_keyboard works out each viewer's state from holder_.
    holder_ = id;
    for (auto &entry : viewers_)
        if (entry.second.mode == MODE_VIEW)
            tell_keyboard(entry.first, entry.second);
}

void ConsoleHub::tell_keyboard(int id, Viewer &viewer)
{
    std::string payload;
    std::string who;
    uint8_t state = KEYBOARD_FREE;
    if (holder_ == id) {
        state = KEYBOARD_YOURS;
    } else if (holder_ != -1) {
        state = KEYBOARD_OTHER;
        // at() throws for a missing id; detach frees the keyboard of a leaving holder, so the
        // holder is found here.
        who = viewers_.at(holder_).name;
    }
    payload += static_cast<char>(state);
    put_text(payload, who);
    notice(viewer, FRAME_KEYBOARD, payload);
}

void ConsoleHub::notice(Viewer &viewer, uint8_t type, const std::string &payload)
{
    // The size is tested before appending, so out can pass the limit by one frame: with 16383
    // bytes waiting, a notice is still added.
    if (viewer.out.size() < BACKLOG_LIMIT)
        put_frame(viewer.out, type, payload);
}

void ConsoleHub::set_info(const ConsoleInfo &info)
{
    if (info == info_)
        return;
    info_ = info;
    const std::string payload = encode_info(info_);
    for (auto &entry : viewers_)
        if (entry.second.mode == MODE_VIEW || entry.second.mode == MODE_WATCH)
            notice(entry.second, FRAME_INFO, payload);
}

void ConsoleHub::set_image(const uint8_t *image, int column, int row, bool visible)
{
    // Images set between two top-ups overwrite each other, and viewers get only the last.
    memcpy(image_, image, IMAGE_BYTES);
    cursor_[0] = column;
    cursor_[1] = row;
    cursor_[2] = visible ? 1 : 0;
}

void ConsoleHub::beep()
{
    for (auto &entry : viewers_)
        if (entry.second.mode == MODE_VIEW)
            notice(entry.second, FRAME_BEEP, std::string());
}

void ConsoleHub::page(const std::string &caller, const std::string &reason)
{
    const std::string payload = encode_page(caller, reason);
    for (auto &entry : viewers_)
        if (entry.second.mode == MODE_VIEW || entry.second.mode == MODE_WATCH)
            notice(entry.second, FRAME_PAGE, payload);
}

void ConsoleHub::end()
{
    for (auto &entry : viewers_) {
        // Called directly because output would skip the rows while older bytes wait; the end frame
        // also bypasses the backlog limit.
        top_up(entry.second);  // the last image first, then the end
        put_frame(entry.second.out, FRAME_END);
        entry.second.done_after_send = true;
    }
}

void ConsoleHub::top_up(Viewer &viewer)
{
    if (viewer.mode != MODE_VIEW)
        return;
    std::string rows;
    for (size_t row = 0; row < CONSOLE_ROWS; ++row) {
        const size_t at = row * CONSOLE_ROW_BYTES;
        // Until has_image is set, sent holds no usable data, so all 25 rows go out: 25 * 161 =
        // 4025 bytes.
        if (viewer.has_image && memcmp(viewer.sent + at, image_ + at, CONSOLE_ROW_BYTES) == 0)
            continue;
        rows += static_cast<char>(row);
        rows.append(reinterpret_cast<const char *>(image_ + at), CONSOLE_ROW_BYTES);
    }
    if (!rows.empty()) {
        put_frame(viewer.out, FRAME_ROWS, rows);
        // Copying the whole image is enough, since the skipped rows were already equal.
        memcpy(viewer.sent, image_, IMAGE_BYTES);
        viewer.has_image = true;
    }
    if (!rows.empty() || memcmp(viewer.cursor, cursor_, sizeof cursor_) != 0) {
        std::string cursor;
        for (int value : cursor_)
            cursor += static_cast<char>(value);
        put_frame(viewer.out, FRAME_CURSOR, cursor);
        memcpy(viewer.cursor, cursor_, sizeof cursor_);
    }
}

std::string &ConsoleHub::output(int id)
{
    static std::string none;
    auto found = viewers_.find(id);
    if (found == viewers_.end()) {
        // The empty string is shared by all unknown ids, so anything a caller left in it is
        // removed first.
        none.clear();
        return none;
    }
    Viewer &viewer = found->second;
    if (viewer.out.empty() && !viewer.done_after_send)
        top_up(viewer);
    return viewer.out;
}

bool ConsoleHub::finished(int id)
{
    auto found = viewers_.find(id);
    return found == viewers_.end() || (found->second.done_after_send && found->second.out.empty());
}

}  // namespace wk
