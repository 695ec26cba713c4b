/*
 * editor_fixture.h - a local session with an ANSI caller whose stream is
 * captured, and a typist thread that feeds the input queue.
 *
 * The typist queues keys in small batches and waits for the window to take
 * them.  A lone Escape is queued by itself; the typist then moves the test
 * clock on until the window shows `waitFor`, so the reader's Escape wait
 * ends as it would after 2 ms without a following key.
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

namespace edtest {

// One step of a typist's script.
struct Step {
    enum Kind { Bytes, LoneEscape, LocalExtended, AfterSent } kind;
    // Bytes: queued as the caller's; LocalExtended: the scan code;
    // AfterSent: a text the caller must be sent once more before going on.
    std::string bytes;
    size_t seenBefore = 0;
};

inline Step keys(const std::string &bytes) { return {Step::Bytes, bytes}; }
inline Step lone_escape() { return {Step::LoneEscape, ""}; }
inline Step local_key(unsigned char scan) { return {Step::LocalExtended, std::string(1, char(scan))}; }
inline Step after_sent(const std::string &text) { return {Step::AfterSent, text}; }

constexpr char MENU_TEXT[] = "(C)ontinue, (A)bort, (S)ave, (R)edraw";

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
    size_t countSent(const std::string &text)
    {
        const std::string all = sentSoFar();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // Starts feeding the script; after each lone Escape the typist waits
    // until the caller has been sent `waitFor` once more.
    void type(std::vector<Step> script, std::string waitFor = MENU_TEXT)
    {
        if (typist.joinable())
            typist.join();
        for (Step &step : script)
            if (step.kind == Step::AfterSent)
                step.seenBefore = countSent(step.bytes);
        typist = std::thread([this, script, waitFor] {
            for (const Step &step : script)
                play(step, waitFor);
        });
    }

    std::string sent;
    std::mutex sentMutex;
    std::thread typist;

private:
    static void waitUntilTaken()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (wk_keys_in_buffer() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    void play(const Step &step, const std::string &waitFor)
    {
        switch (step.kind) {
        case Step::Bytes:
            for (size_t i = 0; i < step.bytes.size(); ++i) {
                if (i % 100 == 0)
                    waitUntilTaken();  // the queue holds a few hundred keys
                wk::add_key(static_cast<unsigned char>(step.bytes[i]), 1);
            }
            break;
        case Step::LocalExtended:
            waitUntilTaken();
            wk::add_key(0, 0);
            wk::add_key(static_cast<unsigned char>(step.bytes[0]), 0);
            break;
        case Step::AfterSent: {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (countSent(step.bytes) == step.seenBefore &&
                   std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            break;
        }
        case Step::LoneEscape: {
            waitUntilTaken();
            const size_t seen = countSent(waitFor);
            wk::add_key(27, 1);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (countSent(waitFor) == seen && std::chrono::steady_clock::now() < giveUp) {
                plat::test_clock_advance(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            break;
        }
        }
    }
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
