/*
 * door_screens_test.cpp - the door's screens as a RIP caller receives them:
 * the main menu's buttons and help button, the area under a popup, and a
 * whole visit (menu, chooser, reader, editor, documentation, help) in which
 * every byte passes the RIP checker.
 */
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "help.h"
#include "hooks.h"
#include "menu.h"
#include "rip_fixture.h"

namespace {

using riptest::Command;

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
        riptest::RipCaller::TearDown();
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

}  // namespace
