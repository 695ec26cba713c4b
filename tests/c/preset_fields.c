/*
 * A C door that presets fields before wk_init and checks what wk_init made
 * of them; it ends with wk_exit(7, 0), so its exit status must be 7.
 */
#include <stdio.h>
#include <string.h>

#include "jambkit.h"

/* Presets a few fields, runs wk_init once and compares the control block with the expected values.
   Each check that fails prints its text and raises the shared failure count, and the run goes on,
   so one run reports all the mismatches. The count then picks the exit status. */
static int failures = 0;

static void check(int ok, const char *what)
{
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    wk_control.force_local = 1;
    wk_control.inactivity = 77;
    wk_control.colour_chat_user = 0x1E;
    strcpy(wk_control.program_name, "Preset Door");

    wk_init();

    /* Unlike the colour and the program name, this preset does not survive: 77 goes in and 200
       comes out. */
    check(wk_control.inactivity == 200, "inactivity preset is overwritten with 200");
    check(wk_control.colour_chat_user == 0x1E, "a preset colour is kept");
    check(wk_control.colour_chat_sysop == 12, "a colour left at 0 gets its default");
    check(strcmp(wk_control.program_name, "Preset Door") == 0, "the program name is kept");
    check(wk_control.node == 1, "no TASK and no _NODE_NUMBER give node 1");
    check(strcmp(wk_control.logfile_name, "DOOR.LOG") == 0, "the log file name defaults");
    check(strcmp(wk_control.sysop_name, "Sysop") == 0, "the sysop name defaults");
    check(strcmp(wk_control.user_name, "Sysop") == 0, "a local session names the sysop");
    check(wk_control.user_timelimit == 60, "a local session has 60 minutes");
    check(wk_control.drop_file_type == 100, "a local session reads no drop file");
    check(wk_control.txt_continue != NULL && strcmp(wk_control.txt_continue, "Continue? [Y/n/=]") == 0,
          "texts are set");
    check(wk_control.cur_attrib == -1, "the attribute sent is unknown");
    check(wk_control.box_chars[0] == 218 && wk_control.box_chars[5] == 217, "box characters");
    check(wk_control.max_nodes == 10, "max_nodes defaults to 10");
    check(strcmp(wk_control.colour_names[10], "BRIGHT") == 0, "colour words are filled");

    printf("%d failures\n", failures);
    /* Flushed before wk_exit so that the report does not depend on how the process ends. */
    fflush(stdout);
    wk_exit(failures == 0 ? 7 : 1, 0);
    /* Reached only if wk_exit returns; 99 differs from both statuses passed to it. */
    return 99;
}
