/* jambkit/sysop.h - the sysop's status line, personalities, paging and chat. */
#ifndef JAMBKIT_SYSOP_H
#define JAMBKIT_SYSOP_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Shows status-line page 0 to 7, or 8 for none. */
WK_API void wk_set_statusline(int page);

#ifdef __cplusplus
}
#endif

#endif
