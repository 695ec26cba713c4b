/*
 * chooser.cpp - the story chooser: a popup menu listing the stories ten at
 * a time in story-number order, lettered A to J on every page.
 *
 * A page starts at a story position (0-based; story p + 1).  "Scroll Down"
 * starts the next page with the last story of this one; "Scroll Up" walks
 * back ten stories from the first one.  Every page is listed from the index
 * as it is on disk then, so entries other nodes saved since the main menu
 * are counted and starred.
 */
#include "menu.h"

#include <cstdio>

#include "door.h"
#include "door_menu.h"
#include "help.h"
#include "players.h"
#include "status_window.h"
#include "stories.h"

namespace {

bool in_use(int position) { return story_record(position + 1).in_use != 0; }

// A title as a menu item: "|" would split the item and "^" would move its
// hot key, so both are shown as something else.
std::string menu_safe(const char *title)
{
    std::string text(title);
    for (char &c : text)
        if (c == '|' || c == '^')
            c = '!';
    return text;
}

bool story_after(int position)
{
    for (int p = position + 1; p < MAX_STORIES; ++p)
        if (in_use(p))
            return true;
    return false;
}

}  // namespace

ChooserPage chooser_page(int start, const PlayerRecord &player)
{
    ChooserPage page;
    page.scroll_up = start > 0;
    if (page.scroll_up)
        page.items = "^- Key = Scroll Up|";
    for (int p = start; p < MAX_STORIES && page.listed < CHOOSER_PAGE; ++p) {
        if (!in_use(p))
            continue;
        const StoryRecord &story = story_record(p + 1);
        char item[96];
        snprintf(item, sizeof item, "%s^%c = %s (%s%d lines)", page.listed ? "|" : "",
                 'A' + page.listed, menu_safe(story.name).c_str(),
                 player.high_water[p] < story.lines ? "*" : "", story.lines);
        page.items += item;
        page.positions[page.listed++] = p;
        page.last = p;
    }
    if (page.listed == 0)
        return page;
    page.items += "|^Q - Quit";
    page.scroll_down = story_after(page.last);
    if (page.scroll_down)
        page.items += "|^+ Key = Scroll Down";
    return page;
}

int scroll_up_start(int start)
{
    if (start <= CHOOSER_PAGE)
        return 0;
    int counted = 0;
    for (int p = start; p >= 0; --p) {
        if (in_use(p) && ++counted == CHOOSER_PAGE)
            return p > 0 ? p - 1 : 0;
    }
    return 0;
}

ChooserChoice chooser_choice(const ChooserPage &page, int r)
{
    if (page.scroll_up) {
        if (r == 1)
            return {ChooserMove::scroll_up, 0};
        --r;
    }
    if (r == page.listed + 1)
        return {ChooserMove::quit, 0};
    if (r == page.listed + 2)
        return {ChooserMove::scroll_down, 0};
    if (r < 1 || r > page.listed)
        return {ChooserMove::quit, 0};
    return {ChooserMove::choose, page.positions[r - 1] + 1};
}

bool choose_story(int *n)
{
    *n = NO_STORY;
    HelpTopicScope topic(HELP_CHOOSER);
    check_high_water();
    int start = 0;
    for (;;) {
        look_at_index();
        const ChooserPage page = chooser_page(start, caller_record);
        if (page.listed == 0) {
            status_message("No entries yet!  Please create one!");
            return false;
        }
        const int r = door_menu("Choose Story", page.items.c_str(), 1, 1, 1, 0);
        if (r < 1)
            return false;
        const ChooserChoice choice = chooser_choice(page, r);
        switch (choice.move) {
        case ChooserMove::scroll_up: start = scroll_up_start(start); break;
        case ChooserMove::scroll_down: start = page.last; break;
        case ChooserMove::quit: return false;
        case ChooserMove::choose: *n = choice.story; return true;
        }
    }
}
