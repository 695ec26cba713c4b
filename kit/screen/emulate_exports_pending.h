/*
 * emulate_exports_pending.h - PENDING: the terminal interpreter's exported
 * entry points, declared here until the interpreter publishes them in its
 * own header.  When it does, this file and emulate_exports_pending.cpp go.
 */
#ifndef JAMBKIT_SCREEN_EMULATE_EXPORTS_PENDING_H
#define JAMBKIT_SCREEN_EMULATE_EXPORTS_PENDING_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Interprets a text on the local screen; remote non-zero also sends it. */
WK_API void wk_disp_emu(const char *text, unsigned char remote);
/* Interprets one byte on the local screen and sends it. */
WK_API void wk_emulate(unsigned char byte);

#ifdef __cplusplus
}
#endif

#endif
