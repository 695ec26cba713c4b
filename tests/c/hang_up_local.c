/*
 * A C door in a local session that ends with a hang-up: wk_exit shows its
 * "Terminating Call" notice on the local screen although there is no line
 * to drop.
 */
#include "jambkit.h"

int main(void)
{
    wk_control.force_local = 1;
    wk_init();
    wk_exit(6, 1);
    return 0;
}
