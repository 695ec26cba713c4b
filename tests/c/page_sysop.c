/*
 * A C door in a local session that pages the sysop once: it waits a
 * moment (so that a console watching for pages has found the node), gives
 * "needs a hand" as the reason, lets the rings run out and ends.
 */
#include <stdio.h>
#include <unistd.h>

#include "jambkit.h"

int main(void)
{
    const char *keys = "needs a hand\r\r";
    wk_control.force_local = 1;
    wk_init();
    snprintf(wk_control.user_name, sizeof wk_control.user_name, "Ann Reader");
    wk_control.page_mode = 1;
    wk_control.page_duration = 2;
    sleep(3);
    for (; *keys; ++keys)
        wk_stuff_keyboard(*keys);
    wk_page();
    wk_exit(0, 0);
    return 0;
}
