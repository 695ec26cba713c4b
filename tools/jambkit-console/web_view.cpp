/*
 * web_view.cpp - a node's screen and the node list as JSON for the page.
 */
#include "web_view.h"

#include <cstdio>
#include <cstring>

#include "frames.h"
#include "platform/terminal_video.h"

namespace console {
namespace {

// Beeps owed to a browser that is not reading are counted up to this.
constexpr int BEEP_LIMIT = 3;

// Without a place the object stops at "doing", as in a node's own screen; NodeList passes one to
// add board and dir. NodeList::take_message relies on the closing brace when it places commas.
void append_info(std::string &out, const wk::ConsoleInfo &info, const NodePlace *place = nullptr)
{
    out += "{\"node\":" + std::to_string(info.node) +
           ",\"left\":" + std::to_string(info.minutes_left) +
           ",\"program\":" + json_text(info.program) + ",\"caller\":" + json_text(info.caller) +
           ",\"doing\":" + json_text(info.activity);
    if (place)
        out += ",\"board\":" + json_text(place->board) + ",\"dir\":" + json_text(place->game_dir);
    out += "}";
}

void append_member(std::string &out, const char *name, const std::string &value)
{
    // out must already hold its opening {, so a size of 1 means there is no member yet and no
    // comma is due. value goes in as raw JSON, so texts must pass through json_text first.
    out += out.size() > 1 ? "," : "";
    out += '"';
    out += name;
    out += "\":";
    out += value;
}

}  // namespace

std::string json_text(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char byte : text) {
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else if (byte >= 0x80) {
            out += plat::cp437_utf8(byte);  // the door's texts are code page 437
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out + "\"";
}

uint16_t key_for_character(uint32_t code_point)
{
    if (code_point >= 0x20 && code_point < 0x7F)
        return static_cast<uint16_t>(code_point);
    // Characters outside printable ASCII are searched for in the upper half of the code page: é,
    // U+00E9, gives 0x82. Control characters match nothing and give 0.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
        if (plat::cp437_code_point(static_cast<uint8_t>(byte)) == code_point)
            return static_cast<uint16_t>(byte);
    return 0;
}

WebScreen::WebScreen()
{
    // Cells are pairs of character and attribute, hence the step of 2. No change flag is set here,
    // so take_message returns nothing until a frame arrives or lost is called.
    for (size_t i = 0; i < sizeof cells_; i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 7;
    }
}

bool WebScreen::apply(const wk::ConsoleFrame &frame)
{
    // Each case stores the newest state and marks it for take_message, which builds the JSON
    // later. A type not listed here is refused like a malformed frame.
    switch (frame.type) {
    case wk::FRAME_INFO:
        info_changed_ = true;
        return wk::decode_info(frame.payload, &info_);
    case wk::FRAME_ROWS:
        return take_rows(frame.payload, cells_, &changed_);
    case wk::FRAME_CURSOR:
        cursor_changed_ = true;
        return take_cursor(frame.payload, cursor_);
    case wk::FRAME_BEEP:
        beeps_ = beeps_ < BEEP_LIMIT ? beeps_ + 1 : beeps_;
        return frame.payload.empty();
    case wk::FRAME_PAGE: {
        std::string caller, reason;
        if (!wk::decode_page(frame.payload, &caller, &reason))
            return false;
        page_ = "PAGE from " + caller + ": " + reason;
        return true;
    }
    case wk::FRAME_KEYBOARD:
        return keyboard(frame.payload);
    case wk::FRAME_END:
        ended_ = true;
        gone_ = "The session has ended.";
        return true;
    default:
        return false;
    }
}

void WebScreen::lost(bool broken)
{
    // After an end frame the connection closing must not replace the reason already in gone_. Of
    // several calls, the first one counts.
    if (!ended_) {
        ended_ = true;
        gone_ = broken ? "The node sent something that is not its console."
                       : "The node closed the connection.";
    }
}

bool WebScreen::keyboard(const std::string &payload)
{
    uint8_t state;
    std::string who;
    // A malformed payload leaves the previous keyboard text and its flag alone.
    if (!take_keyboard(payload, &state, &who))
        return false;
    if (state == wk::KEYBOARD_FREE)
        keyboard_ = "Keyboard free: type to take it.";
    else if (state == wk::KEYBOARD_YOURS)
        keyboard_ = "You hold the keyboard (F11 gives it up).";
    else
        keyboard_ = who + " types (F12 takes over).";
    keyboard_changed_ = true;
    return true;
}

// One row: its 80 characters as text, and their attributes as 160
// hexadecimal digits.
std::string WebScreen::row_json(size_t row) const
{
    static const char digits[] = "0123456789abcdef";
    const uint8_t *cells = cells_ + row * wk::CONSOLE_ROW_BYTES;
    std::string text, attributes;
    for (size_t column = 0; column < wk::CONSOLE_ROW_BYTES / 2; ++column) {
        const uint8_t glyph = cells[column * 2];
        const uint8_t attribute = cells[column * 2 + 1];
        // Quote and backslash are escaped here because the text goes straight between quotes
        // below, not through json_text.
        text += glyph == '"' ? "\\\"" : glyph == '\\' ? "\\\\" : plat::cp437_utf8(glyph);
        // Attribute 0x1f becomes "1f", so the digits for column c start at 2 * c.
        attributes += digits[attribute >> 4];
        attributes += digits[attribute & 15];
    }
    return "[" + std::to_string(row) + ",\"" + text + "\",\"" + attributes + "\"]";
}

std::string WebScreen::take_message()
{
    // The end is the last message: frames applied after it still change the state but produce no
    // more output.
    if (end_sent_)
        return std::string();
    std::string out = "{";
    if (info_changed_) {
        std::string info;
        append_info(info, info_);
        append_member(out, "info", info);
    }
    if (changed_.any()) {
        std::string rows = "[";
        for (size_t row = 0; row < wk::CONSOLE_ROWS; ++row)
            if (changed_.test(row))
                rows += (rows.size() > 1 ? "," : "") + row_json(row);
        append_member(out, "rows", rows + "]");
    }
    if (cursor_changed_)
        append_member(out, "cursor", "[" + std::to_string(cursor_[0]) + "," +
                                         std::to_string(cursor_[1]) + "," +
                                         std::to_string(cursor_[2]) + "]");
    if (keyboard_changed_)
        append_member(out, "keyboard", json_text(keyboard_));
    if (!page_.empty())
        append_member(out, "page", json_text(page_));
    if (beeps_ > 0)
        append_member(out, "beeps", std::to_string(beeps_));
    // The end travels in the same message as the last changes, so rows drawn just before it still
    // reach the page.
    if (ended_) {
        append_member(out, "end", json_text(gone_));
        end_sent_ = true;
    }
    // From here the returned text is the only record of these changes, so a caller that drops it
    // loses them.
    changed_.reset();
    info_changed_ = cursor_changed_ = keyboard_changed_ = false;
    page_.clear();
    beeps_ = 0;
    return out.size() > 1 ? out + "}" : std::string();
}

void NodeList::set(unsigned node, const wk::ConsoleInfo &info, const NodePlace &place)
{
    const auto key = std::make_pair(node, place.board);
    auto found = nodes_.find(key);
    // An unchanged node leaves version_ alone, so repeating the same report causes no new message.
    // The board needs no comparison, being part of the key.
    if (found != nodes_.end() && found->second.info == info && found->second.place.game_dir == place.game_dir)
        return;
    nodes_[key] = Entry{info, place};
    ++version_;
}

void NodeList::remove(unsigned node, const std::string &board)
{
    if (nodes_.erase(std::make_pair(node, board)))
        ++version_;
}

void NodeList::page(unsigned node, const std::string &caller, const std::string &reason)
{
    last_page_ = "Node " + std::to_string(node) + ": PAGE from " + caller + ": " + reason;
    // Both get the same new number: at version 4 a page makes them 5, and later set or remove
    // calls move only version_.
    page_version_ = ++version_;
}

std::string NodeList::take_message(uint64_t *seen_version) const
{
    // The reader's position lives in seen_version, not in the list, so several readers can follow
    // it independently. version_ starts at 1, so a reader starting from 0 gets a first message
    // even with no nodes.
    if (*seen_version == version_)
        return std::string();
    std::string out = "{\"nodes\":[";
    for (const auto &entry : nodes_) {
        // A finished entry ends in } while the empty list ends in [, so only entries after the
        // first get a comma.
        if (out.back() == '}')
            out += ',';
        wk::ConsoleInfo shown = entry.second.info;
        shown.node = static_cast<uint16_t>(entry.first.first);  // the socket's number links the page
        append_info(out, shown, &entry.second.place);
    }
    out += "]";
    // The last page is repeated in later messages with the same pageVersion, which tells a reader
    // it is not a new one.
    if (!last_page_.empty())
        out += ",\"page\":" + json_text(last_page_) + ",\"pageVersion\":" + std::to_string(page_version_);
    *seen_version = version_;
    return out + "}";
}

}  // namespace console
