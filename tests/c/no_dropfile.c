/*
 * A C door with no drop file in reach.  Arguments: "level" installs 9 as
 * the critical error level; "hook" installs a no-drop-file hook that makes
 * the session local instead.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jambkit.h"

static void make_local(void)
{
    wk_control.force_local = 1;
}

static void show_usage(void)
{
    printf("usage: no_dropfile <drop-file directory>\n");
    exit(2);
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "level") == 0)
            wk_control.errorlevel[1] = 9;
        if (strcmp(argv[i], "hook") == 0)
            wk_control.no_dropfile_hook = make_local;
        if (strcmp(argv[i], "usage") == 0)
            wk_control.no_dropfile_hook = show_usage;
    }
    wk_init();
    printf("session for %s\n", wk_control.user_name);
    wk_exit(4, 0);
    return 0;
}
