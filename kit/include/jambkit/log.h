/* jambkit/log.h - the door's log file. */
#ifndef JAMBKIT_LOG_H
#define JAMBKIT_LOG_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens logfile_name and writes the session header; 1 when open or logging is off. */
WK_API int wk_log_open(void);
/* Writes one time-stamped line; 1 on success or when logging is off. */
WK_API int wk_log_write(const char *text);

#ifdef __cplusplus
}
#endif

#endif
