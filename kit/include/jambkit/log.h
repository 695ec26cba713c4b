/* jambkit/log.h - the session log and file-area listings. */
#ifndef JAMBKIT_LOG_H
#define JAMBKIT_LOG_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens logfile_name and writes the session header; 1 when open or logging is off. */
WK_API int wk_log_open(void);
/* Appends one time-stamped line to the log; 1 on success or when logging is off. */
WK_API int wk_log_write(const char *text);
/* Starts the log; the same as wk_log_open. */
WK_API int option_logfile(void);
/* Lets wk_init take the status-line personality named in the configuration file. */
WK_API void option_mps(void);
/* Lists a file area (a directory with FILES.BBS, or a list file); 0 when not found. */
WK_API int wk_list_files(const char *path);

#ifdef __cplusplus
}
#endif

#endif
