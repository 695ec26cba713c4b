/*
 * A C door that ends by returning from main without calling wk_exit: the
 * kit ends the session itself on the way out.  It takes 5 minutes from the
 * caller, so the DOOR.SYS written back shows that the session was settled,
 * and leaves a mark when its before_exit_hook runs.
 */
#include <stdio.h>

#include "jambkit.h"

static void before_exit(void)
{
    FILE *mark = fopen("before_exit_hook.ran", "w");
    if (mark)
        fclose(mark);
}

int main(void)
{
    wk_control.before_exit_hook = before_exit;
    wk_init();
    wk_control.user_timelimit -= 5;
    wk_printf("Press a key to return from main.");
    wk_get_key(1);
    return 0;
}
