/*
 * hello-door.c - the smallest useful door, written in C against Jambkit.
 *
 * Build it where the kit is installed (pkg-config finds it):
 *   cc hello-door.c -o hello-door $(pkg-config --cflags --libs jambkit)
 * or from the top of a clone whose build/ holds the kit:
 *   cc examples/hello-door.c -o hello-door -I kit/include -L build -ljambkit -Wl,-rpath,'$ORIGIN/build'
 * Run it at the console with "./hello-door -local"; a BBS runs it as
 * "hello-door <drop-file directory>".
 *
 * A door sets what it wants before wk_init (its name, hooks, the local
 * session switch), lets the kit read the drop file and start its threads,
 * talks to the caller, and ends with wk_exit, whose first argument is the
 * error level the BBS sees.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jambkit.h"

static void before_exit(void)
{
    /* A door saves its data here: wk_exit calls this on every way out,
     * including the caller hanging up and the time running out. */
}

static void show_usage(void)
{
    /* wk_init found no drop file: say how to run the door and end it,
     * instead of the kit's own message. */
    fprintf(stderr, "usage: hello-door <drop-file directory> | -local\n");
    exit(2);
}

int main(int argc, char **argv)
{
    /* "-local": no BBS, no drop file; the sysop is the caller.  Anything
     * else names the directory the BBS put the drop file in. */
    if (argc > 1 && strcmp(argv[1], "-local") == 0)
        wk_control.force_local = 1;
    else if (argc > 1)
        snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", argv[1]);
    wk_control.no_dropfile_hook = show_usage;

    strcpy(wk_control.program_name, "Hello Door");
    wk_control.before_exit_hook = before_exit;

    wk_init();
    wk_clr_scr();

    /* A frame of the line characters in wk_control.box_chars.  It needs an
     * ANSI or AVATAR caller; for anyone else it returns 0 and draws nothing. */
    if (wk_draw_box(10, 2, 70, 6)) {
        wk_set_cursor(4, 24);
    }

    /* Colour words go between grave accents (the default colour_delimiter). */
    wk_printf("`bright yellow on blue`Hello, %s!`grey`", wk_control.user_name);

    wk_set_cursor(8, 1);
    wk_printf("You have `bright cyan`%d`grey` minutes left today.\r\n",
              wk_control.user_timelimit);
    wk_printf("`bright green`Press any key`grey` to return to the BBS...");
    wk_get_key(1);

    wk_exit(0, 0);
    return 0;
}
