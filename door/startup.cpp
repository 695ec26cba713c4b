/*
 * startup.cpp - the door's main routine: from the process start to the
 * main menu, and from the last menu choice to the process end.
 *
 * Phases, in order: console (command line, QUILMOOT.CFG, summary, local
 * login; failures end the process directly) -> wk_init -> kit (terminal
 * check, RIP layer, log, hooks) -> join -> rules -> main menu -> leaving
 * notice -> wk_exit, which calls door_before_exit.  After wk_init every
 * ending goes through wk_exit, so the exit hook always runs.
 */
#include "startup.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "config.h"
#include "console.h"
#include "door.h"
#include "drafts.h"
#include "help.h"
#include "hooks.h"
#include "jambkit.h"
#include "jambkit/editor.h"
#include "locks.h"
#include "menu.h"
#include "players.h"
#include "rip/rip.h"

char game_dir[128];
char drop_dir[128];
bool sysop_mode = false;
bool local_mode = false;
time_t door_start_time = 0;
uint8_t saved_ansi = 0, saved_avatar = 0, saved_rip = 0;
uint16_t saved_screen_length = 0;

namespace {

constexpr int SECONDS_PER_DAY = 86400;

bool isalpha_ascii(int key)
{
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}
constexpr int LOCAL_HEADING = 9;     // light blue
constexpr int LOCAL_PROMPT = 15;     // white
constexpr int NAME_FIELD = 0x1F;     // white on blue
constexpr uint32_t KEY_F7 = 0x4100;
constexpr uint32_t KEY_F8 = 0x4200;

// The status line's banner: the door and its version, 79 characters.
char banner[] = "           QuilMoot 1.00  --  a story-writing door for many players            ";
static_assert(sizeof banner == 80, "the banner fills 79 columns");
char continue_prompt[] = "Pause - (C)ontinue, (S)top, (N)onstop";


// --- local login -----------------------------------------------------

// Reads the name typed in the field into name; false when the input
// closed before Enter (what was typed counts all the same).
bool read_local_name(char name[LOCAL_NAME_MAX + 1])
{
    char blanks[LOCAL_NAME_MAX + 1];
    memset(blanks, ' ', LOCAL_NAME_MAX);
    blanks[LOCAL_NAME_MAX] = '\0';
    console_write(NAME_FIELD, blanks);
    console_printf(NAME_FIELD, "\x1b[%dD", LOCAL_NAME_MAX);

    name[0] = '\0';
    bool ended = false;
    console_keys_begin();
    for (;;) {
        const int key = console_read_key();
        if (key < 0)
            break;  // input closed: the name ends here
        const NameKey result = name_field_key(name, key);
        if (result == NameKey::done) {
            ended = true;
            break;
        }
        if (result == NameKey::taken)
            console_printf(NAME_FIELD, "%c", name[strlen(name) - 1]);
        else if (result == NameKey::removed)
            console_write(NAME_FIELD, "\b \b");
    }
    console_keys_end();
    console_write(7, "");
    return ended;
}

// A sysop at the console: no drop file, an ANSI screen, an hour to play.
void fill_local_session()
{
    wk_control_t &c = wk_control;
    c.drop_file_type = WK_DROP_CUSTOM;
    c.disable = WK_DISABLE_DROPFILE;
    c.user_ansi = 1;
    c.user_rip = 0;
    c.user_avatar = 0;
    c.user_attribute = 6;
    c.user_page_pausing = 1;
    c.port = -1;
    c.baud = 0;
    c.user_timelimit = 60;
    copy_text(c.system_name, sizeof c.system_name, "Local System");
    copy_text(c.user_location, sizeof c.user_location, "Local System");
    copy_text(c.sysop_name, sizeof c.sysop_name, "Your Sysop");
    c.user_security = 1000;
    if (_NODE_NUMBER == 0xFFFF) {
        c.node = 0;
        _NODE_NUMBER = 0;
    }
}

void local_login()
{
    console_write(LOCAL_HEADING, "\n\n\rQuilmoot -- Running in Local Mode\n\n\r");
    // Enter on an empty field leaves; a name without a letter (blanks,
    // a lone hyphen) is asked for again.
    char name[LOCAL_NAME_MAX + 1];
    for (;;) {
        console_write(LOCAL_PROMPT, "Your name? ");
        const bool input_open = read_local_name(name);
        const bool typed = name[0] != '\0';
        if (local_name_usable(name))
            break;
        if (!typed || !input_open) {
            console_write(7, "\n\n");
            console_fail(0, 5);
        }
        console_write(LOCAL_PROMPT, "\n\rA name needs a letter; please type it again.\n\r");
    }
    copy_text(wk_control.user_name, sizeof wk_control.user_name, name);
    fill_local_session();
}

// --- the caller's terminal --------------------------------------------

[[noreturn]] void refuse_terminal()
{
    wk_printf("\n\rSorry, but %s requires ANSI.  Hope you can join us soon!\n\r< Press a Key >",
              wk_control.program_name);
    wk_read_key();
    end_door(10);
}

// Draws TOP above BOTTOM with cursor moves; only an ANSI terminal shows
// them in that order.
bool ansi_test_passes()
{
    wk_clr_scr();
    wk_control.user_ansi = 1;
    wk_printf("NOTE:  This door does not require a color monitor, but it WILL NOT work");
    wk_printf("\n\rfor users without ANSI-compatible terminals (that is, terminals that");
    wk_printf("\n\rdon't support ANSI screen control codes.");
    wk_printf("\n\rWe will now test your terminal's ANSI support.");
    wk_printf("\n\n\r");
    wk_set_cursor(9, 40);
    wk_printf("BOTTOM");
    wk_set_cursor(8, 41);
    wk_printf("TOP");
    wk_set_cursor(10, 40);
    wk_printf("\n\n\rI have just drawn the words TOP and BOTTOM on the screen.  If your ");
    wk_printf("\n\rterminal supports ANSI, the word TOP should appear *above* the word BOTTOM.");
    wk_printf("\n\rOtherwise, the order will be reversed, and you may see some garbage on ");
    wk_printf("\n\rYour screen.  Does the word TOP appear above the word BOTTOM (y/n)? ");
    if (wk_get_answer("YN") == 'Y') {
        wk_clr_scr();
        return true;
    }
    wk_control.user_ansi = 0;
    return false;
}

void check_terminal()
{
    wk_autodetect();
    if (wk_control.user_rip)
        wk_control.force_colour = 1;
    if (wk_control.user_ansi)
        return;
    wk_printf("\n\rDoes your terminal program support ANSI?");
    wk_printf("\n\n\r   (Y)es.\n\r   (N)o.\n\r   (D)on't Know!");
    const char answer = wk_get_answer("YND");
    if (answer == 'Y') {
        wk_control.user_ansi = 1;
        return;
    }
    if (answer == 'D' && ansi_test_passes())
        return;
    refuse_terminal();
}

void start_after_init()
{
    check_userinfo();
    saved_ansi = wk_control.user_ansi;
    saved_avatar = wk_control.user_avatar;
    saved_rip = wk_control.user_rip;
    check_terminal();
    if (wk_control.user_rip && !rip_start(false)) {
        console_write(7, "\nGraphics error!  Please correct and restart.");
        end_door(0);
    }
    fill_after_init();
}

// --- joining the game -----------------------------------------------

PlayerRecord join_as_new_player()
{
    view_docs();
    wk_printf("\n\n\r\207magenta\207Would you like to join in on the fun? "
              "(\207bright yellow\207y/n\207magenta\207)? ");
    if (wk_get_answer("YN") != 'Y')
        end_door(10);
    PlayerRecord record;
    memset(&record, 0, sizeof record);
    copy_text(record.name, sizeof record.name, wk_control.user_name);
    record.in_use = 1;
    if (!add_player(&record)) {
        wk_printf("\n\rSorry, I can't add you to the door right now.  Please try again later or");
        wk_printf("\n\rask your sysop for assistance!\n\r");
        press_a_key();
        end_door(10);
    }
    return record;
}

PlayerRecord join_as_known_player(int slot)
{
    PlayerRecord record;
    memset(&record, 0, sizeof record);
    if (read_player(slot, &record) == 0) {
        wk_printf("\n\r\a\207flashing bright red\207Can't read your user record!  Please notify sysop!\n\r");
        press_a_key();
        end_door(0);
    }
    return record;
}

void welcome(PlayerRecord &record)
{
    const time_t now = wk_calendar_now();
    wk_clr_scr();
    record.name[sizeof record.name - 1] = '\0';
    wk_printf("\n\r\207cyan\207Welcome, %s!", record.name);
    if (record.last_on != 0) {
        const long days = days_since(record.last_on, now);
        if (days == 0)
            wk_printf("\n\rYou have been on today.\n\r");
        else if (days == 1)
            wk_printf("\n\rYou were on yesterday.\n\r");
        else
            wk_printf("\n\rYou haven't been on for %ld days!\n\r", days);
        if (days > 0)
            record.daily_count = 0;
    }
    record.last_on = static_cast<int32_t>(now);
    // A record that cannot be written (a full disk) costs only today's
    // visit in it: the caller may still read, and what they save says
    // itself whether it could be written.
    if (!write_player(&record))
        wk_printf("\n\r\a\207flashing bright red\207Unable to write your player record!  Please notify sysop!\n\r");
    press_a_key();
}

void multinode_notice()
{
    wk_clr_scr();
    wk_set_cursor(1, 19);
    wk_printf("\207bright cyan\207Multinode messaging is \207bright white\207ENABLED.");
    wk_set_cursor(3, 31);
    wk_printf("Commands\207bright cyan\207:");
    wk_set_cursor(5, 13);
    wk_printf("Press \207bright white\207Ctrl-O\207bright cyan\207 to list players currently in the game.");
    wk_set_cursor(6, 13);
    wk_printf("Press \207bright white\207Ctrl-E\207bright cyan\207 to enter a message for another node, and");
    wk_set_cursor(7, 13);
    wk_printf("Press \207bright white\207Ctrl-T\207bright cyan\207 to enter group chat!\n\r");
    press_a_key();
}

void door_join()
{
    // The title is cleared away after its key, so that the documentation
    // window of a new player does not open over the rest of the art.
    if (wk_send_file(game_path("QUILMOOT")) == 1) {
        wk_read_key();
        wk_clr_scr();
    }
    release_node_locks();
    SendMessage(-2, wk_control.user_name, 0, 0, "%s has entered the door on node %d.",
                wk_control.user_name, wk_control.node);
    purge_players();
    const int slot = find_player(wk_control.user_name);
    PlayerRecord record =
        slot == NO_SUCH_PLAYER ? join_as_new_player() : join_as_known_player(slot);
    welcome(record);
    caller_record = record;  // the menus keep the caller's marks up to date in it
    if (wk_control.max_nodes > 0)
        multinode_notice();
}

// A missing rules file shows nothing (the list window itself would show an
// empty page and wait for Q).
void show_rules()
{
    wk_clr_scr();
    const int window =
        open_file_window(game_path("BBSRULE.TXT"), "Important Warning!", 3, 5, 15, 5, 1, 15, 5);
    if (window != 0)
        wk_listwndw_delete(window);
}

}  // namespace

// --- the control record around wk_init -------------------------------

void use_door_windows()
{
    wk_control.video_save_hook = rip_save_area;
    wk_control.video_restore_hook = rip_restore_area;
    wk_set_painter(rip_painter());
    wk_window_rows_below(1);
}

void fill_before_init()
{
    wk_control_t &c = wk_control;
    copy_text(c.program_name, sizeof c.program_name, "Quilmoot");
    c.no_blanking = 1;
    c.input_buffer_size = 2048;
    use_door_windows();
    c.inactivity = inactivity_limit(door_config.cfg_timeout);
}

// The log is STRY<node>.LOG in the game directory.  logfile_name holds 79
// characters; a longer path would be cut into the name of some other file,
// so the door then keeps no log rather than write to the wrong place.
static void open_log()
{
    char name[32];
    snprintf(name, sizeof name, "STRY%d.LOG", wk_control.node);
    const char *path = game_path(name);
    if (strlen(path) >= sizeof wk_control.logfile_name) {
        wk_control.disable_logging = 1;
        console_write(7, "\n\rWarning:  the log file's path is too long; logging is off.");
    } else {
        copy_text(wk_control.logfile_name, sizeof wk_control.logfile_name, path);
    }
    wk_log_open();
    wk_control.force_clear = 1;
}

void fill_after_init()
{
    wk_control_t &c = wk_control;
    open_log();
    c.chat_start_hook = door_chat_start;
    c.chat_end_hook = door_chat_end;
    c.colour_delimiter = 0x87;
    c.attrib_prefix_char = 0x88;
    c.colour_continue_prompt = 14;
    c.inactivity = c.baud != 0 ? inactivity_limit(door_config.cfg_timeout) : 0;
    saved_screen_length = c.user_screen_length;
    c.user_screen_length = 23;
    c.user_page_pausing = 1;
    c.clear_on_exit = 1;
    c.txt_banner = banner;
    c.txt_continue = continue_prompt;
    c.continue_yes = 'c';
    c.continue_no = 's';
    c.continue_nonstop = 'n';
    c.before_exit_hook = door_before_exit;
    c.key_less_time = KEY_F8;
    c.key_more_time = KEY_F7;
    c.key_hook = door_key_hook;
    c.key_hook_reentrant = 0;
}

NameKey name_field_key(char name[LOCAL_NAME_MAX + 1], int key)
{
    const size_t length = strlen(name);
    if (key == '\r' || key == '\n')
        return NameKey::done;
    if (key == '\b' || key == 127) {
        if (length == 0)
            return NameKey::ignored;
        name[length - 1] = '\0';
        return NameKey::removed;
    }
    const bool letter = isalpha_ascii(key);
    const bool joiner = key == '\'' || key == '-';  // O'Brien, Smith-Jones
    if ((!letter && !joiner && key != ' ') || length >= LOCAL_NAME_MAX)
        return NameKey::ignored;
    // A word starts the name, or follows a blank, an apostrophe or a hyphen.
    const bool word_start = length == 0 || strchr(" '-", name[length - 1]) != nullptr;
    name[length] = static_cast<char>(word_start ? toupper(key) : tolower(key));
    name[length + 1] = '\0';
    return NameKey::taken;
}

bool local_name_usable(char name[LOCAL_NAME_MAX + 1])
{
    trim_blanks(name);
    for (const char *c = name; *c; ++c)
        if (isalpha_ascii(static_cast<unsigned char>(*c)))
            return true;
    return false;
}

int16_t inactivity_limit(int32_t timeout)
{
    if (timeout < 0)
        return 0;
    return static_cast<int16_t>(timeout > INT16_MAX ? INT16_MAX : timeout);
}

long days_since(time_t last_on, time_t now)
{
    return static_cast<long>(now / SECONDS_PER_DAY) - static_cast<long>(last_on / SECONDS_PER_DAY);
}

void door_before_exit()
{
    keep_draft_at_exit();
    wk_control.user_ansi = saved_ansi;
    wk_control.user_avatar = saved_avatar;
    wk_control.user_rip = saved_rip;
    write_userinfo();
    release_node_locks();
    wk_control.user_screen_length = saved_screen_length;
}

int door_main(int argc, char **argv)
{
    parse_command_line(argc, argv);
    wk_control.inactivity = inactivity_limit(door_config.cfg_timeout);
    if (local_mode)
        local_login();
    fill_before_init();
    console_end_line();  // the kit's messages start a line of their own
    wk_init();
    // A drop file's name of blanks is no name either.
    if (trim_blanks(wk_control.user_name)[0] == '\0') {
        wk_printf("\n\rBlank username, exiting...");
        wk_sleep(3);
        end_door(0);
    }
    start_after_init();
    door_join();
    show_rules();
    main_menu();
    SendMessage(-1, wk_control.user_name, 0, 0, "%s is leaving the door.", wk_control.user_name);
    wk_clr_scr();
    end_door(10);
}
