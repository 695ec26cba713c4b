/*
 * viewer.h - jambkit-console <node>: the node's local screen drawn live in
 * the sysop's terminal, and the sysop's keys sent as local keys.
 *
 * Keys of the viewer itself: Ctrl-] detaches (the session runs on), F12
 * takes the keyboard from another viewer, F11 gives it up, Ctrl-L draws
 * the screen again (as on the door's own terminal, it is the sysop's key).  Typing while
 * nobody holds the keyboard takes it.
 */
#ifndef JAMBKIT_CONSOLE_VIEWER_H
#define JAMBKIT_CONSOLE_VIEWER_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal_video.h"
#include "sysop/console_protocol.h"
#include "sysop/console_protocol.h"

namespace console {

constexpr uint16_t KEY_DETACH = 0x1D;  // Ctrl-]
constexpr uint16_t KEY_TAKE = 0x8600;  // F12
constexpr uint16_t KEY_RELEASE = 0x8500;  // F11
constexpr uint16_t KEY_REDRAW = 0x0C;  // Ctrl-L

// Attaches to a node; the program's exit status.
int view_node(unsigned node);

// What the viewer draws, kept apart from the terminal so it can be tested:
// frames in, terminal bytes out.
// The notice row's text: node, caller, who types and the detach hint,
// shortened to width columns (the keyboard's state is kept longest).
std::string fit_notice(int node, const std::string &caller, const std::string &keyboard, size_t width);

class Screen {
public:
    explicit Screen(bool utf8, bool notice_row) : video_(utf8), notice_row_(notice_row) {}

    // The first drawing: clears the terminal.
    void start(std::string &out);
    // Applies one frame from the door; false when it is malformed.  *ended
    // is set by the end frame.
    bool apply(const wk::ConsoleFrame &frame, std::string &out, bool *ended);
    // Puts the terminal back as it was found (colours, cursor).
    void finish(std::string &out);

    // Draws everything again from the rows received so far.
    void redraw(std::string &out);
    // The sysop typed: a page shown on the notice row gives way again.
    void clear_page(std::string &out);
    // The text of the notice row below the door's screen.
    std::string notice() const;
    const wk::ConsoleInfo &info() const { return info_; }

private:
    bool rows(const std::string &payload, std::string &out);
    bool cursor(const std::string &payload, std::string &out);
    bool keyboard(const std::string &payload, std::string &out);
    bool page(const std::string &payload, std::string &out);
    void draw_notice(std::string &out);
    void place_cursor(std::string &out);

    plat::TerminalVideo video_;
    bool notice_row_;
    wk::ConsoleInfo info_;
    std::string keyboard_ = "keyboard free: type to take it";
    std::string page_;
    int cursor_[3] = {0, 0, 1};
    uint8_t cells_[wk::CONSOLE_ROWS * wk::CONSOLE_ROW_BYTES] = {};
};

}  // namespace console

#endif
