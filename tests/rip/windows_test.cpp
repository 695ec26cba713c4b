/*
 * windows_test.cpp - the door's editor and list windows drawn for a RIP
 * caller: the frame, title, line numbers, repainted text, the list's
 * interior, lines and prompt, at the pixels their text cells map to.
 */
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "jambkit/editor.h"
#include "rip_fixture.h"

namespace {

using riptest::Command;
using RipWindows = riptest::RipCaller;
using Drawn = std::vector<std::pair<std::string, std::vector<long>>>;

// The commands from the first one named `from` on, `count` of them.
Drawn run_of(const riptest::Result &r, const std::string &from, size_t count)
{
    Drawn out;
    for (const Command &c : r.commands) {
        if (out.empty() && c.name != from)
            continue;
        if (out.size() == count)
            break;
        out.push_back({c.name, c.numbers});
    }
    return out;
}

const Command *text_command(const riptest::Result &r, const std::string &text)
{
    for (const Command &c : r.commands)
        if (c.name == "@" && c.text() == text)
            return &c;
    return nullptr;
}

// The frame of a window at (row, column) of `height` rows in back colour 1.
Drawn frame(int row, int column, int height)
{
    const long x0 = text_x(column, 0), y0 = text_y(row, 0), x1 = text_x(78, 0),
               y1 = text_y(row + height, 0), h = 16;
    return {{"Y", {0, 0, 1, 0}},
            {"Q", {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
            {"S", {1, 15}}, {"B", {x0, y0, x1, y1}},
            {"S", {1, 1}}, {"B", {x0, y0, x1, y0 + h}},
            {"S", {1, 15}}, {"B", {x0, y0, x0 + 2 * h, y0 + h}},
            {"S", {1, 1}}, {"B", {x0 + 1, y0 + h / 3, x0 + 2 * h - 1, y0 + h - h / 3}},
            {"c", {1}}, {"R", {x0, y0 + h + 1, x1, y1}}, {"R", {x0 + 2, y0 + h + 3, x1 - 2, y1 - 2}}};
}

TEST_F(RipWindows, TheDoorsEditorDrawnInRip)
{
    typist.type({kittest::keys("ab"), kittest::lone_escape(), kittest::keys("S")});
    std::vector<char> buffer(50 * 73 + 1);
    const char title[] = "Enter Up to 50 Lines; ^Z = Help, Esc = Menu";
    ASSERT_EQ(wk_fsedit(buffer.data(), title, 5, 1, 71, 11, 15, 1), 1);
    typist.join();
    EXPECT_STREQ(buffer.data(), "ab\n\r");

    const riptest::Result r = sent_commands();
    EXPECT_EQ(run_of(r, "Y", 13), frame(5, 1, 16));
    const Command *drawn_title = text_command(r, title);
    ASSERT_NE(drawn_title, nullptr);
    EXPECT_EQ(drawn_title->numbers, (std::vector<long>{(616 - 6 * 43) / 2, 56 + 2}));
    // Line 1 is row 8: its number at the window's left, its text after the
    // five cells of the number.
    const Command *number = text_command(r, "  1> ");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->numbers, (std::vector<long>{0, text_y(8, 0)}));
    const Command *b = text_command(r, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->numbers, (std::vector<long>{text_x(1 + 4 + 2, 0), text_y(8, 0)}));
    // Each repaint first covers the rest of the row in white.
    const auto bars = r.named("B");
    bool covered = false;
    for (const Command &bar : bars)
        covered = covered || bar.numbers == std::vector<long>{text_x(7, 0), text_y(8, 0),
                                                              text_x(78, -4), text_y(8, 0) + 15};
    EXPECT_TRUE(covered);
}

TEST_F(RipWindows, TheDoorsListWindowDrawnInRip)
{
    const std::string path = game.path("LIST.TXT");
    game.write("LIST.TXT", "first line\r\nsecond\r\n");
    typist.type({kittest::after_sent("(Q)uit"), kittest::keys("Q")});
    ASSERT_EQ(wk_create_listwndw(path.c_str(), "A List", 3, 1, 5, 0, 0, 15, 1), 1);
    typist.join();

    const riptest::Result r = sent_commands();
    EXPECT_EQ(run_of(r, "Y", 13), frame(3, 1, 10));
    const Drawn interior = {{"S", {1, 15}},
                            {"B", {text_x(1, 4), text_y(5, 0), text_x(78, -4), text_y(11, -1)}}};
    bool found = false;
    for (size_t i = 0; i + 1 < r.commands.size(); ++i)
        found = found || (r.commands[i].name == "S" && r.commands[i].numbers == interior[0].second &&
                          r.commands[i + 1].numbers == interior[1].second);
    EXPECT_TRUE(found) << "the white interior";
    // Lines from row topRow + 3 on, at the indent's column.
    for (const auto &[text, row] : std::vector<std::pair<std::string, int>>{{"first line", 6}, {"second", 7}}) {
        const Command *line = text_command(r, text);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_EQ(line->numbers, (std::vector<long>{text_x(1, 0), text_y(row, 0)}));
    }
    const std::string prompt = "(End of File) - (Q)uit";
    const Command *shown = text_command(r, prompt);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->numbers, (std::vector<long>{text_x((80 - 1 - static_cast<int>(prompt.size())) / 2, 0),
                                                 text_y(3 + 5 + 3, 0)}));
    wk_listwndw_delete(1);
}

}  // namespace
