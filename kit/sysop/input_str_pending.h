/*
 * input_str_pending.h - PLACEHOLDER declaration of wk_input_str until the
 * line input lands in jambkit/input.h; then include that header instead
 * and delete this file and input_str_pending.cpp.
 */
#ifndef JAMBKIT_SYSOP_INPUT_STR_PENDING_H
#define JAMBKIT_SYSOP_INPUT_STR_PENDING_H

#include "jambkit/api.h"

extern "C" {
/* Reads a line of at most max characters from low to high until Enter. */
WK_API void wk_input_str(char *buffer, int max, unsigned char low, unsigned char high);
}

#endif
