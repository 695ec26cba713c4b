/*
 * log_write_pending.cpp - PLACEHOLDER until the log lands: wk_log_open and
 * wk_log_write write nothing and report success.  Delete this file when the
 * log brings the real ones.
 */
#include "jambkit/log.h"

extern "C" WK_API int wk_log_open(void)
{
    return 1;
}

extern "C" WK_API int wk_log_write(const char *)
{
    return 1;
}
