/*
 * editor_fixture.h - a local session with an ANSI caller whose stream is
 * captured, and a typist thread that feeds the input queue.
 *
 * The typist (support/typist.h) queues keys in small batches and moves the
 * test clock on after a lone Escape until the window shows `waitFor`.
 */
#ifndef TESTS_EDITOR_EDITOR_FIXTURE_H
#define TESTS_EDITOR_EDITOR_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/line_out.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "screen/local_screen.h"
#include "support/kit_test.h"
#include "support/typist.h"

namespace edtest {

using kittest::after_sent;
using kittest::keys;
using kittest::local_key;
using kittest::lone_escape;
using kittest::Step;

constexpr const char *MENU_TEXT = kittest::EDITOR_MENU;

// Characters of screen row `row`, columns first..last (1-based).
inline std::string screen_row(int row, int first = 1, int last = 80)
{
    const uint8_t *image = wk::screen_active_image();
    std::string text;
    for (int x = first; x <= last; ++x)
        text += static_cast<char>(image[((row - 1) * 80 + x - 1) * 2]);
    return text;
}

inline int screen_attribute(int column, int row)
{
    return wk::screen_active_image()[((row - 1) * 80 + column - 1) * 2 + 1];
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kittest::start_local_session();
        wk_control.baud = 38400;  // a remote caller, so output reaches the line
        wk_control.user_ansi = 1;
        wk_control.user_avatar = 0;
        wk_control.user_rip = 0;
        wk::line_set_capture([this](const char *b, size_t n) {
            std::lock_guard<std::mutex> lock(sentMutex);
            sent.append(b, n);
        });
    }
    void TearDown() override
    {
        if (typist.joinable())
            typist.join();
        wk::line_set_capture(nullptr);
        wk_exit(0, 0);  // no_exit: ends the kit threads and returns
    }

    std::string sentSoFar()
    {
        std::lock_guard<std::mutex> lock(sentMutex);
        return sent;
    }
    size_t countSent(const std::string &text) { return typist.countSent(text); }

    // Starts feeding the script; after each lone Escape the typist waits
    // until the caller has been sent `waitFor` once more.
    void type(std::vector<Step> script, std::string waitFor = MENU_TEXT)
    {
        typist.type(std::move(script), std::move(waitFor));
    }

    std::string sent;
    std::mutex sentMutex;
    kittest::Typist typist{[this] { return sentSoFar(); }};
};

// The editor as the story door opens it: row 5, column 1, 11 text rows.
class EditorTest : public SessionTest {
protected:
    static constexpr int ROW = 5;
    static constexpr int COLUMN = 1;
    static constexpr int TEXT_ROWS = 11;

    // Runs the editor over the script (which must end it) and returns the
    // saved text, or "<aborted>".
    std::string edit(std::vector<Step> script)
    {
        type(std::move(script));
        std::vector<char> buffer(50 * 73 + 1, 'x');
        const char saved = wk_fsedit(buffer.data(), "Enter Up to 50 Lines", ROW, COLUMN, 71,
                                     TEXT_ROWS, 15, 1);
        typist.join();
        return saved ? std::string(buffer.data()) : "<aborted>";
    }
    static std::vector<Step> then_save(std::vector<Step> script)
    {
        script.push_back(lone_escape());
        script.push_back(keys("S"));
        return script;
    }
};

}  // namespace edtest

#endif
