/*
 * editor_bench.cpp - what typing costs the caller's line: a paragraph of
 * 3,000 characters typed into the editor through the input queue, and the
 * bytes the editor sends for it (the frame and the menu not counted).
 * The counter bytes_per_key is that number divided by the keys typed.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/line_out.h"
#include "core/subsystems.h"
#include "bench_session.h"
#include "jambkit.h"

namespace {

constexpr char MENU_TEXT[] = "(C)ontinue, (A)bort, (S)ave, (R)edraw";
constexpr size_t PARAGRAPH_LENGTH = 3000;

std::mutex sent_mutex;
std::string sent;

void start_session_once()
{
    bench::start_session_once([](const char *b, size_t n) {
        std::lock_guard<std::mutex> lock(sent_mutex);
        sent.append(b, n);
    });
    wk_control.user_ansi = 1;
}

size_t menus_sent()
{
    std::lock_guard<std::mutex> lock(sent_mutex);
    size_t count = 0;
    for (size_t at = sent.find(MENU_TEXT); at != std::string::npos; at = sent.find(MENU_TEXT, at + 1))
        ++count;
    return count;
}

void wait_until_taken()
{
    while (wk_keys_in_buffer())
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

std::string paragraph()
{
    static const char *const words[] = {"the", "story", "went", "on", "through", "a",
                                        "winding", "valley", "where", "nobody", "had",
                                        "written", "anything", "before"};
    std::string text;
    for (size_t i = 0; text.size() < PARAGRAPH_LENGTH; ++i)
        text += std::string(words[i % 14]) + " ";
    text.resize(PARAGRAPH_LENGTH);
    return text;
}

// Types `text`, then Escape on its own and S; returns the bytes sent up to
// the menu.
size_t edit_and_count(const std::string &text)
{
    {
        std::lock_guard<std::mutex> lock(sent_mutex);
        sent.clear();
    }
    std::thread typist([&text] {
        for (size_t i = 0; i < text.size(); ++i) {
            if (i % 100 == 0)
                wait_until_taken();
            wk::add_key(static_cast<unsigned char>(text[i]), 1);
        }
        wait_until_taken();
        const size_t menus = menus_sent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        wk::add_key(27, 1);
        while (menus_sent() == menus)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        wk::add_key('S', 1);
    });
    std::vector<char> buffer(50 * 73 + 1);
    wk_fsedit(buffer.data(), "Enter Up to 50 Lines", 5, 1, 71, 11, 15, 1);
    typist.join();
    std::lock_guard<std::mutex> lock(sent_mutex);
    return sent.find(MENU_TEXT);
}

void BM_TypeParagraph(benchmark::State &state)
{
    start_session_once();
    const std::string text = paragraph();
    edit_and_count("");  // settles the cursor and colour the runs start from
    const size_t frame = edit_and_count("");
    size_t typed = 0;
    for (auto _ : state)
        typed = edit_and_count(text) - frame;
    state.counters["bytes_per_key"] = static_cast<double>(typed) / text.size();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TypeParagraph)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
