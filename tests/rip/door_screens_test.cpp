/*
 * door_screens_test.cpp - the door's screens as a RIP caller receives them:
 * the main menu's buttons and help button, the area under a popup, and a
 * whole visit (menu, chooser, reader, editor, documentation, help) in which
 * every byte passes the RIP checker.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "door.h"
#include "help.h"
#include "hooks.h"
#include "menu.h"
#include "players.h"
#include "rip_fixture.h"
#include "status_window.h"

namespace {

using riptest::Command;

// What the caller had been sent each time the door took a key: a RIP
// terminal makes the mouse fields of a scene live only once the scene is
// closed with RIP_NO_MORE, so a door that waits before that waits in vain.
struct KeyTimes {
    const doortest::CallerView *caller = nullptr;
    std::vector<size_t> sent_at_key;
};
KeyTimes key_times;

unsigned char recording_key_hook(unsigned char key)
{
    key_times.sent_at_key.push_back(key_times.caller->text().size());
    return door_key_hook(key);
}

// The mouse fields (buttons and regions) sent after the stream's last
// RIP_NO_MORE, by name and offset.
std::vector<std::string> open_fields(const riptest::Result &r, size_t end)
{
    std::vector<std::string> open;
    for (const Command &c : r.commands) {
        if (c.offset >= end)
            break;
        if (c.name == "#")
            open.clear();
        else if (c.name == "1U" || c.name == "1M")
            open.push_back(c.name + " at " + std::to_string(c.offset));
    }
    return open;
}

// scripts/rip-pictures.py draws the screens of the visit: with
// RIP_SCREENS_OUT naming a directory, the stream goes to visit.rip there and
// the offsets at which the door waited for a key to waits.txt.
void keep_for_pictures(const std::string &stream, const std::vector<size_t> &waits)
{
    const char *dir = std::getenv("RIP_SCREENS_OUT");
    if (dir == nullptr || *dir == '\0')
        return;
    std::ofstream(std::string(dir) + "/visit.rip", std::ios::binary) << stream;
    std::ofstream offsets(std::string(dir) + "/waits.txt");
    for (size_t at : waits)
        offsets << at << "\n";
}

class DoorOverRip : public riptest::RipCaller {
protected:
    void SetUp() override
    {
        riptest::RipCaller::SetUp();
        // The demo game directory's screens, help files and documentation.
        for (const auto &entry : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/demo"))
            std::filesystem::copy_file(entry.path(), game.path(entry.path().filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        wk_control.key_hook = door_key_hook;
        wk_control.colour_delimiter = 0x87;  // as the door sets them
        wk_control.attrib_prefix_char = 0x88;
    }
    void TearDown() override
    {
        wk_control.key_hook = nullptr;
        key_times = KeyTimes{};
        riptest::RipCaller::TearDown();
    }

    // Records what the caller had been sent at each key the door takes.
    void record_key_times()
    {
        key_times = KeyTimes{&caller, {}};
        wk_control.key_hook = recording_key_hook;
    }

    // A caller's visit through every screen: main menu, chooser, reader,
    // the anonymity question, the editor, the documentation and help.
    void play_whole_visit()
    {
        using kittest::keys;
        using kittest::keys_until_sent;
        const std::string main = "Quit the Door<>Q", chooser = "Q - Quit<>Q", reader = "(Q)uit";
        make_story(1, "The Cave! A \\ tale");
        typist.type({kittest::after_sent(main),
                     keys_until_sent("R", chooser), keys_until_sent("A", reader),  // read story A
                     keys_until_sent("Q", main),
                     keys_until_sent("A", chooser), keys_until_sent("A", reader),  // add to story A
                     keys_until_sent("Q", "Yes<>Y"),
                     keys_until_sent("N", "Enter Up to 50 Lines"),  // not anonymous
                     keys("Hello, |world|!"), kittest::lone_escape(),
                     keys_until_sent("S", main),
                     keys_until_sent("V", reader), keys_until_sent("Q", main),  // the documentation
                     keys_until_sent("\x1a", reader), keys("Q"),               // help
                     keys("Q")});
        main_menu();
        typist.join();
    }
};

TEST_F(DoorOverRip, MainMenuButtonsSendTheirHotKeysOverTheirItems)
{
    riptest::ScreenWhileOpen screen(caller, 5, "Q");
    main_menu();
    screen.join();
    const riptest::Result r = sent_commands();
    const auto buttons = r.named("1U");
    ASSERT_EQ(buttons.size(), 5u);
    const std::vector<std::string> labels = {"Read An Entry", "Add to an Entry", "Make a New Entry",
                                             "View Docs", "Quit the Door"};
    const std::string keys = main_menu_keys(false);
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(buttons[i].texts, (std::vector<std::string>{"", labels[i], keys.substr(i, 1)}));
        EXPECT_EQ(buttons[i][4], keys[i]) << "the button's hot key";
        // The item's text cells on the sysop's screen lie under the button.
        int row = 0;
        size_t column = std::string::npos;
        for (int rr = 1; rr <= 25 && column == std::string::npos; ++rr)
            if ((column = screen.row(rr).find(labels[i])) != std::string::npos)
                row = rr;
        ASSERT_NE(column, std::string::npos);
        const long first_x = static_cast<long>(column) * 8 + 4;
        const long last_x = static_cast<long>(column + labels[i].size() - 1) * 8 + 4;
        const long y = (row - 1) * 14 + 7;
        EXPECT_GE(first_x, buttons[i][0]);
        EXPECT_LE(last_x, buttons[i][2]);
        EXPECT_GE(y, buttons[i][1]);
        EXPECT_LE(y, buttons[i][3]);
    }
    // After the menu has killed its mouse fields, the help button.
    const auto kills = r.named("1K");
    const auto regions = r.named("1M");
    ASSERT_FALSE(kills.empty());
    ASSERT_FALSE(regions.empty());
    EXPECT_GT(regions.back().offset, kills.back().offset);
    EXPECT_EQ(regions.back().numbers, (std::vector<long>{0, 200, 288, 440, 320, 1, 0, 0}));
    EXPECT_EQ(regions.back().text(), "^Z");
}

TEST_F(DoorOverRip, ThePopupsAreaComesBackFromTheIconsItWasSavedIn)
{
    doortest::type("Q");
    main_menu();
    const riptest::Result r = sent_commands();
    // Saving: a band image (|1C) and its icon (|1W) each; restoring: the icon
    // loaded at its band's top, then overwritten.
    std::map<std::string, long> saved_at;
    const Command *image = nullptr;
    std::vector<std::pair<std::string, long>> loaded;
    for (const Command &c : r.commands) {
        if (c.name == "1C")
            image = &c;
        else if (c.name == "1W" && image && (*image)[0] != 1)
            saved_at[c.text()] = (*image)[1];
        else if (c.name == "1I")
            loaded.push_back({c.text(), c[1]});
    }
    ASSERT_FALSE(loaded.empty());
    for (const auto &[name, top] : loaded) {
        ASSERT_GT(name.size(), 4u);
        const std::string icon = name.substr(0, name.size() - 4);
        EXPECT_EQ(name.substr(name.size() - 4), ".ICN");
        ASSERT_EQ(saved_at.count(icon), 1u) << icon << " was never saved";
        EXPECT_EQ(saved_at[icon], top);
    }
}

// Every RIP byte of a visit passes the checker, with no field left blank.
// Each key is typed once the screen that takes it is drawn, as a caller
// would, so that every menu sends all its buttons.
TEST_F(DoorOverRip, AWholeVisitIsWellFormedRip)
{
    play_whole_visit();

    const riptest::Result r = sent_commands();
    for (const Command &c : r.commands)
        for (long n : c.numbers)
            EXPECT_GE(n, 0) << "a blank field in |" << c.name;
    std::string drawn;
    for (const Command &c : r.named("@"))
        drawn += c.text() + "\n";
    for (const char *text : {"Once upon a time", "Entry by ", "Ada Writer", "Status/Error Messages",
                             "Enter Up to 50 Lines; ^Z = Help, Esc = Menu", "\n|\n", "\n!\n",
                             "QUILMOOT  -  A USER'S GUIDE", "Quilmoot Help System"})
        EXPECT_NE(drawn.find(text), std::string::npos) << text << " is not drawn";
    std::vector<std::string> labels;
    for (const Command &c : r.named("1U"))
        labels.push_back(c.texts[1]);
    for (const char *label : {"Read An Entry", "A = The Cave! A \\ tale (*4 lines)", "Q - Quit", "Yes"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
    EXPECT_GE(r.named("1M").size(), 4u) << "a help button after each menu";
    EXPECT_GE(r.named("1I").size(), 4u) << "areas put back from their icons";
    EXPECT_NE(game.read("STY1.DAT").find("Hello, |world|!"), std::string::npos);
    EXPECT_EQ(help_topic, HELP_NONE);
}

// Each time the door waits for a key, every button and mouse field it has
// sent is live: the scene was closed with RIP_NO_MORE after them.
TEST_F(DoorOverRip, EveryScreenClosesItsSceneBeforeWaiting)
{
    record_key_times();
    play_whole_visit();
    const std::string stream = caller.text();
    const riptest::Result r = riptest::commands_of(stream);
    ASSERT_GE(key_times.sent_at_key.size(), 10u);
    for (size_t at : key_times.sent_at_key)
        EXPECT_EQ(open_fields(r, at), std::vector<std::string>{}) << "a key taken at offset " << at;
    keep_for_pictures(stream, key_times.sent_at_key);
}

TEST_F(DoorOverRip, TheFirstMainMenuHasItsHelpField)
{
    record_key_times();
    doortest::type("Q");
    main_menu();
    const riptest::Result r = riptest::commands_of(caller.text());
    ASSERT_FALSE(key_times.sent_at_key.empty());
    const size_t first_key = key_times.sent_at_key.front();
    bool help_before_key = false;
    for (const Command &c : r.named("1M"))
        help_before_key = help_before_key || (c.offset < first_key && c.text() == "^Z" &&
                                              c.numbers == std::vector<long>{0, 200, 288, 440, 320, 1, 0, 0});
    EXPECT_TRUE(help_before_key) << "no help field before the first choice";
}

// The editor puts the caller's text cursor on its first line before it
// reads the first key (it was left in the title bar).
TEST_F(DoorOverRip, TheEditorPlacesTheTextCursorWhenItOpens)
{
    record_key_times();
    typist.type({kittest::keys("a"), kittest::lone_escape(), kittest::keys("A")});
    std::vector<char> buffer(50 * 73 + 1);
    wk_fsedit(buffer.data(), "Title", 5, 1, 71, 11, 15, 1);
    typist.join();
    const riptest::Result r = riptest::commands_of(caller.text());
    ASSERT_FALSE(key_times.sent_at_key.empty());
    const size_t first_key = key_times.sent_at_key.front();
    std::vector<long> last_move;
    for (const Command &c : r.named("g"))
        if (c.offset < first_key)
            last_move = c.numbers;
    // Line 1 of a window at row 5, column 1: text row 8, column 6 (0-based 7, 5).
    EXPECT_EQ(last_move, (std::vector<long>{5, 7})) << "the last |g before the first key";
}

// "< Press a Key >" is drawn for the RIP caller too, with the "Click"
// button after it on the same text row, and the scene is closed.
TEST_F(DoorOverRip, PressAKeyShowsTheTextAndALiveButtonOnItsRow)
{
    wk_set_cursor(10, 20);
    record_key_times();
    doortest::type(" ");
    press_a_key();
    const riptest::Result r = riptest::commands_of(sent());
    const auto texts = r.named("@");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text(), "< Press a Key >");
    EXPECT_EQ(texts[0].numbers, (std::vector<long>{text_x(20, 0), text_y(10, 0)}));
    const auto buttons = r.named("1U");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].texts[1], "Click");
    EXPECT_GT(buttons[0][0], text_x(20 + 15, 0)) << "the button lies after the text";
    EXPECT_EQ(buttons[0][1], text_y(10, 0)) << "the button's top is its text row's";
    EXPECT_EQ(buttons[0][3], text_y(11, -1));
    ASSERT_EQ(key_times.sent_at_key.size(), 1u);
    EXPECT_EQ(open_fields(r, key_times.sent_at_key[0] - (caller.text().size() - sent().size())),
              std::vector<std::string>{});
}

// The colour in force for each text the caller is drawn, in stream order.
std::vector<std::pair<std::string, long>> texts_with_colours(const riptest::Result &r)
{
    std::vector<std::pair<std::string, long>> out;
    long colour = -1;
    for (const Command &c : r.commands) {
        if (c.name == "c")
            colour = c[0];
        else if (c.name == "@")
            out.push_back({c.text(), colour});
    }
    return out;
}

// The story file's header colours are yellow and white on the window's red
// in the text form; on the RIP window's white they are drawn darker.
TEST_F(DoorOverRip, TheReadersHeaderIsReadableOnTheWhiteWindow)
{
    make_story(1, "Tale");
    typist.type({kittest::after_sent("(Q)uit"), kittest::keys("Q")});
    ASSERT_TRUE(show_story(1));
    typist.join();
    const auto drawn = texts_with_colours(riptest::commands_of(sent()));
    std::map<std::string, long> colour_of;
    for (const auto &[text, colour] : drawn)
        colour_of[text] = colour;
    ASSERT_EQ(colour_of.count("Entry by "), 1u);
    EXPECT_EQ(colour_of["Entry by "], 4) << "the window's colour";
    EXPECT_EQ(colour_of["Ada Writer"], 6) << "yellow drawn as brown";
    EXPECT_EQ(colour_of[", made on "], 4) << "white drawn in the window's red";
    for (const auto &[text, colour] : drawn) {
        if (text.find("Once upon") != std::string::npos) {
            EXPECT_NE(colour, 15) << text;
        }
    }
}

// Every line of the guide stays inside the white interior of its window,
// however long: none runs over the frame at the right.
TEST_F(DoorOverRip, TheGuidesLinesStayInsideTheFrame)
{
    typist.type({kittest::after_sent("(Q)uit"), kittest::keys(std::string(30, 'C') + "Q")});
    view_docs();
    typist.join();
    const riptest::Result r = riptest::commands_of(sent());
    const long interior_right = text_x(78, -4), interior_left = text_x(1, 4);
    size_t longest = 0;
    for (const Command &c : r.named("@")) {
        const long end = c[0] + 8 * static_cast<long>(c.text().size());
        longest = std::max(longest, c.text().size());
        EXPECT_LE(end, interior_right) << c.text();
        EXPECT_GT(c[0], interior_left) << c.text();
    }
    EXPECT_GE(longest, 74u) << "the guide's longest lines were drawn";
}

// The reader window ends above the status panel's bottom: for the RIP
// caller that strip is blacked out while the window is open, and back at the
// Main Menu the panel is drawn again with its messages.
TEST_F(DoorOverRip, NoStripOfTheStatusPanelShowsUnderTheReader)
{
    make_story(1, "Tale");
    draw_status_window();
    status_message("A message kept");
    mark();
    typist.type({kittest::after_sent("(Q)uit"), kittest::keys("Q")});
    ASSERT_TRUE(show_story(1));
    typist.join();
    const riptest::Result reading = riptest::commands_of(sent());
    // The panel spans y 210 to 266 from x 8 to 616; the window's frame ends at y 238.
    long fill = -1;
    bool strip_hidden = false;
    for (const Command &c : reading.commands) {
        if (c.name == "S")
            fill = c[1];
        else if (c.name == "B" && fill == 0)
            strip_hidden = strip_hidden || c.numbers == std::vector<long>{8, 239, 616, 266};
    }
    EXPECT_TRUE(strip_hidden);

    mark();
    status_show_again();
    std::vector<std::string> drawn;
    for (const Command &c : riptest::commands_of(sent()).named("@"))
        drawn.push_back(c.text());
    EXPECT_EQ(drawn, (std::vector<std::string>{"Status/Error Messages", "A message kept"}));
    mark();
    status_show_again();
    EXPECT_EQ(sent(), "") << "drawn again only once";
}

// Help at a RIP menu tells the caller to click or press a letter: RIP
// menus take no arrows and no Enter.
TEST_F(DoorOverRip, MenuHelpSaysWhatARipCallerDoes)
{
    typist.type({kittest::after_sent("Quit the Door<>Q"), kittest::keys_until_sent("\x1a", "(Q)uit"),
                 kittest::keys("Q"), kittest::keys("Q")});
    main_menu();
    typist.join();
    std::string help;
    for (const Command &c : riptest::commands_of(sent()).named("@"))
        help += c.text() + " ";
    ASSERT_NE(help.find("THE MAIN MENU"), std::string::npos);
    EXPECT_NE(help.find("With RIP graphics the choices are"), std::string::npos) << help;
    EXPECT_NE(help.find("click one or press its letter"), std::string::npos) << help;
}

}  // namespace
