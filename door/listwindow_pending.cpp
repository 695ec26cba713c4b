/*
 * listwindow_pending.cpp - PLACEHOLDER until the door's list windows land:
 * no window is ever made.
 */
#include "listwindow.h"

#include "jambkit.h"

namespace door_ui {

int wk_create_listwndw(const char *, const char *, char, char, char, int, int, char, char)
{
    wk_control.error = WK_ERR_FILE;
    return 0;
}

void wk_listwndw_delete(int) {}

}  // namespace door_ui
