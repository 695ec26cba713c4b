/*
 * A C door that waits for a key; the test ends it with a signal and checks
 * that it ended through wk_exit: the exit hooks ran and the status is the
 * carrier-lost level.  "errorlevels" as the argument installs a table.
 */
#include <stdio.h>
#include <string.h>

#include "jambkit.h"

static void before_exit(void)
{
    printf("before_exit_hook ran\n");
    fflush(stdout);
}

static void after_exit(void)
{
    printf("after_exit_hook ran\n");
    fflush(stdout);
}

int main(int argc, char **argv)
{
    wk_control.force_local = 1;
    wk_control.before_exit_hook = before_exit;
    wk_control.after_exit_hook = after_exit;
    if (argc > 1 && strcmp(argv[1], "errorlevels") == 0) {
        wk_control.errorlevel[0] = 1;
        wk_control.errorlevel[2] = 42;
    }
    wk_init();
    printf("waiting for a key\n");
    fflush(stdout);
    wk_get_key(1);
    printf("a key came\n");
    wk_exit(0, 0);
    return 0;
}
