/*
 * typist.h - a thread that types a script of keys into a running session's
 * input queue, the way a caller would.
 *
 * Keys go in in small batches, each after the window has taken the ones
 * before.  A lone Escape is queued by itself; the typist then moves the
 * test clock on until the caller has been sent `waitFor` once more, so the
 * editor's key reader decides "a plain Escape" as it would after 2 ms with
 * no key following.  On a frozen test clock an Escape with a key queued
 * right behind it would read as the start of a terminal sequence.
 */
#ifndef TESTS_SUPPORT_TYPIST_H
#define TESTS_SUPPORT_TYPIST_H

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/subsystems.h"
#include "jambkit.h"
#include "platform/clock.h"

namespace kittest {

// One step of a typist's script.
struct Step {
    enum Kind { Bytes, LoneEscape, LocalExtended, AfterSent, KeysUntilSent } kind;
    // Bytes, KeysUntilSent: queued as the caller's; LocalExtended: the scan
    // code; AfterSent: a text the caller must be sent once more before going on.
    std::string bytes;
    // KeysUntilSent: the text the caller must be sent once more after the keys.
    std::string text;
    size_t seenBefore = 0;
};

inline Step keys(const std::string &bytes) { return {Step::Bytes, bytes, ""}; }
inline Step lone_escape() { return {Step::LoneEscape, "", ""}; }
inline Step local_key(unsigned char scan) { return {Step::LocalExtended, std::string(1, char(scan)), ""}; }
inline Step after_sent(const std::string &text) { return {Step::AfterSent, text, ""}; }
// The keys once the ones before are taken; then a wait until the caller has
// been sent `text` once more (counted from just before the keys went in).
inline Step keys_until_sent(const std::string &bytes, const std::string &text)
{
    return {Step::KeysUntilSent, bytes, text};
}

// The full-screen editor's menu line, shown after a plain Escape.
constexpr char EDITOR_MENU[] = "(C)ontinue, (A)bort, (S)ave, (R)edraw";
// The editor's notice when a key finds no room.
constexpr char EDITOR_FULL[] = "The entry is full: no room for more text.";

class Typist {
public:
    // `sent` returns everything the caller has been sent so far; it is
    // called from the typist's thread and must be safe to call there.
    explicit Typist(std::function<std::string()> sent) : sent_(std::move(sent)) {}
    ~Typist() { join(); }
    Typist(const Typist &) = delete;
    Typist &operator=(const Typist &) = delete;

    // Starts feeding the script; after each lone Escape the typist waits
    // until the caller has been sent `waitFor` once more.
    void type(std::vector<Step> script, std::string waitFor = EDITOR_MENU)
    {
        join();
        for (Step &step : script)
            if (step.kind == Step::AfterSent)
                step.seenBefore = countSent(step.bytes);
        thread_ = std::thread([this, script, waitFor] {
            for (const Step &step : script)
                play(step, waitFor);
        });
    }
    bool joinable() const { return thread_.joinable(); }
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }

    size_t countSent(const std::string &text) const
    {
        const std::string all = sent_();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

private:
    static constexpr auto GIVE_UP = std::chrono::seconds(20);

    void waitUntilSentAgain(const std::string &text, size_t seen) const
    {
        const auto giveUp = std::chrono::steady_clock::now() + GIVE_UP;
        while (countSent(text) == seen && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    static void waitUntilTaken()
    {
        const auto giveUp = std::chrono::steady_clock::now() + GIVE_UP;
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
        case Step::AfterSent:
            waitUntilSentAgain(step.bytes, step.seenBefore);
            break;
        case Step::KeysUntilSent: {
            waitUntilTaken();
            const size_t seen = countSent(step.text);
            for (unsigned char key : step.bytes)
                wk::add_key(key, 1);
            waitUntilSentAgain(step.text, seen);
            break;
        }
        case Step::LoneEscape: {
            waitUntilTaken();
            const size_t seen = countSent(waitFor);
            wk::add_key(27, 1);
            const auto giveUp = std::chrono::steady_clock::now() + GIVE_UP;
            while (countSent(waitFor) == seen && std::chrono::steady_clock::now() < giveUp) {
                plat::test_clock_advance(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            break;
        }
        }
    }

    std::function<std::string()> sent_;
    std::thread thread_;
};

}  // namespace kittest

#endif
