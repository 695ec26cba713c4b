/*
 * output_pending.h - output operations the input functions echo through,
 * declared here until the output core and the display-file sender are in
 * this tree.  Same signatures as their public declarations.
 */
#ifndef JAMBKIT_COMM_OUTPUT_PENDING_H
#define JAMBKIT_COMM_OUTPUT_PENDING_H

#include "jambkit/api.h"

extern "C" {
WK_API void wk_putch(int ch);
WK_API void wk_set_attrib(int attribute);
WK_API int wk_send_file(const char *name);
}

#endif
