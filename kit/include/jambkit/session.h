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
/* Sleeps for milliseconds while the kit goes on serving the session: sysop
   keys, node messages, warnings, time limits and hang-ups act meanwhile.
   Caller keys stay queued.  For doors that wait on something of their own,
   such as another node's lock. */
WK_API void wk_idle(int milliseconds);

#ifdef __cplusplus
}
#endif

#endif
