/*
 * web_view.h - what the web console tells a browser, kept apart from the
 * sockets so it can be tested: a node's screen as the frames from the door
 * left it, and the list of nodes, each turned into JSON messages.
 *
 * A browser is sent one message at a time.  While one is on its way the
 * frames from the door only update the state kept here, so a browser that
 * stops reading costs a fixed amount of memory and holds back nothing: the
 * next message carries the rows that changed since the last one, from the
 * newest screen.
 */
#ifndef JAMBKIT_CONSOLE_WEB_VIEW_H
#define JAMBKIT_CONSOLE_WEB_VIEW_H

#include <cstdint>
#include <map>
#include <utility>
#include <string>

#include "frames.h"
#include "sysop/console_protocol.h"

namespace console {

// A text as a JSON string, quotes included.
std::string json_text(const std::string &text);
// The code page 437 byte that shows a character typed in the page, as the
// key code the door gets; 0 when code page 437 has no such character.
uint16_t key_for_character(uint32_t code_point);

class WebScreen {
public:
    WebScreen();
    // Takes in one frame from the door; false when it is malformed.
    bool apply(const wk::ConsoleFrame &frame);
    // The door's connection is gone without an end frame, or it sent
    // something that is no console frame (broken).
    void lost(bool broken = false);
    // A JSON message with everything that changed since the last one;
    // empty when nothing did.
    std::string take_message();
    bool ended() const { return ended_; }

private:
    bool keyboard(const std::string &payload);
    std::string row_json(size_t row) const;

    uint8_t cells_[wk::CONSOLE_ROWS * wk::CONSOLE_ROW_BYTES];
    RowSet changed_;
    int cursor_[3] = {0, 0, 1};
    bool cursor_changed_ = false;
    wk::ConsoleInfo info_;
    bool info_changed_ = false;
    std::string keyboard_;
    bool keyboard_changed_ = false;
    std::string page_;  // the newest page not sent yet
    int beeps_ = 0;
    bool ended_ = false;
    bool end_sent_ = false;
    std::string gone_;  // why the screen stopped, once it has
};

// Where a node runs: its board (the name of its game directory's socket
// group, "" for sockets outside any group) and its game directory.
struct NodePlace {
    std::string board;
    std::string game_dir;
};

// The nodes that answer, by board and node number, as the list page shows
// them: two boards may each run a node 1.
class NodeList {
public:
    void set(unsigned node, const wk::ConsoleInfo &info, const NodePlace &place = {});
    void remove(unsigned node, const std::string &board = "");
    void page(unsigned node, const std::string &caller, const std::string &reason);
    // The whole list (and pages since the last message) as one message
    // when anything changed since the last; empty otherwise.
    std::string take_message(uint64_t *seen_version) const;
    uint64_t version() const { return version_; }

private:
    struct Entry {
        wk::ConsoleInfo info;
        NodePlace place;
    };
    std::map<std::pair<unsigned, std::string>, Entry> nodes_;  // by node, then board
    std::string last_page_;
    uint64_t page_version_ = 0;  // the browser rings once per page
    uint64_t version_ = 1;
};

}  // namespace console

#endif
