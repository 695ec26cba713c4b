/* jambkit/session.h - initialisation, the kernel and shutdown. */
#ifndef JAMBKIT_SESSION_H
#define JAMBKIT_SESSION_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Brings the kit up for one session; later calls return at once. */
WK_API void wk_init(void);
/* Acts on exit requests, carrier, limits, sysop keys and the status line. */
WK_API void wk_kernel(void);
/* Ends the session with an error level, hanging up when hang_up is non-zero. */
WK_API void wk_exit(int error_level, int hang_up);
/* Sleeps 55 ms, for doors that wait in loops of their own; 0 on success. */
WK_API int giveup_slice(void);

#ifdef __cplusplus
}
#endif

#endif
