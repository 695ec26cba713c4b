/*
 * startup.cpp - the door's main routine.
 *
 * For now a local session on the kit: it greets the sysop and ends when a
 * key is pressed.
 */
#include "door.h"

#include <cstring>

#include "jambkit.h"

int door_main(int, char **)
{
    strcpy(wk_control.program_name, "QuilMoot");
    wk_control.force_local = 1;
    wk_init();
    wk_printf("QuilMoot is starting up.  Press any key to leave.\r\n");
    wk_get_key(1);
    wk_exit(10, 0);
    return 10;
}
