/*
 * console_hub.h - what the door's console says to each attached viewer and
 * does with what the viewers send, without any I/O (internal).
 *
 * The console thread owns one hub.  It hands every viewer's received bytes
 * to receive(), sends what output() holds and erases what was sent.  A
 * viewer is given screen rows only when everything before has been sent:
 * then the rows that differ from what it has are taken from the latest
 * image, so a viewer that stops reading holds back nothing but itself and
 * catches up with the newest image, not with the changes it missed.
 */
#ifndef JAMBKIT_SYSOP_CONSOLE_HUB_H
#define JAMBKIT_SYSOP_CONSOLE_HUB_H

#include <cstdint>
#include <map>
#include <string>

#include "sysop/console_protocol.h"

namespace wk {


class ConsoleHub {
public:
    using KeySink = void (*)(uint16_t code);
    static constexpr size_t IMAGE_BYTES = CONSOLE_ROWS * CONSOLE_ROW_BYTES;
    // Notices (beeps, pages, keyboard changes) queued for a viewer that has
    // not read this much are dropped rather than piled up.
    static constexpr size_t BACKLOG_LIMIT = 16384;

    explicit ConsoleHub(KeySink keys);

    void attach(int id);
    void detach(int id);
    // Handles bytes from a viewer; false when they break the protocol (the
    // connection is then closed and detach called).
    bool receive(int id, const char *data, size_t length);
    // The bytes waiting for a viewer, topped up with the rows it lacks when
    // nothing else is waiting.  The caller erases what it sent.
    std::string &output(int id);
    // The viewer asked for one answer only (a listing) and has had it.
    bool finished(int id);

    // New session details; attached viewers are told when they changed.
    void set_info(const ConsoleInfo &info);
    void set_image(const uint8_t *image, int column, int row, bool visible);
    void beep();
    void page(const std::string &caller, const std::string &reason);
    // The session is ending: every viewer is told.
    void end();

    int keyboard_holder() const { return holder_; }

private:
    struct Viewer {
        explicit Viewer() : in(DOOR_PAYLOAD_LIMIT, door_receives) {}
        FrameReader in;
        int mode = -1;  // no hello yet
        std::string name;
        int number = 0;  // 1 for the first viewer since the door started
        std::string out;
        uint8_t sent[IMAGE_BYTES];
        bool has_image = false;
        int cursor[3] = {-1, -1, -1};
        bool done_after_send = false;
    };

    bool handle(int id, Viewer &viewer, const ConsoleFrame &frame);
    bool hello(int id, Viewer &viewer, const ConsoleFrame &frame);
    bool keys(int id, Viewer &viewer, const ConsoleFrame &frame);
    void set_holder(int id);
    void tell_keyboard(int id, Viewer &viewer);
    void notice(Viewer &viewer, uint8_t type, const std::string &payload);
    void top_up(Viewer &viewer);

    KeySink keys_;
    std::map<int, Viewer> viewers_;
    ConsoleInfo info_;
    uint8_t image_[IMAGE_BYTES];
    int cursor_[3] = {0, 0, 1};
    int holder_ = -1;
    int viewers_seen_ = 0;
};

}  // namespace wk

#endif
