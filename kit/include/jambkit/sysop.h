/*
 * jambkit/sysop.h - the sysop's status line, personalities, paging and chat.
 *
 * The status line fills rows 24 and 25 of the sysop's local screen; the
 * caller never sees it.  A personality is a function called with a code:
 * 0-7 draw page n, 10-17 refresh the changing fields of page n - 10,
 * 20 install (set the sysop keys, register extra hot keys), 21 one of its
 * hot keys was pressed (wk_control.last_hotkey), 22 remove its hot keys.
 * Page 8 means no status line and is handled by the kit itself.
 */
#ifndef JAMBKIT_SYSOP_H
#define JAMBKIT_SYSOP_H

#include "jambkit/api.h"
#include "jambkit/control.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- status line ---- */

/* Shows status-line page 0 to 7, or 8 for none (others mean 0). */
WK_API void wk_set_statusline(int page);
/* Installs the registered personality of that name (any case); 1, or 0 if unknown. */
WK_API int wk_set_personality(const char *name);
/* Registers a personality leaving rows first..last to the door; 0 with error 5 when full. */
WK_API int wk_add_personality(const char *name, char first_row, char last_row,
                              wk_personality_fn personality);

/* ---- built-in personalities ---- */

/* STANDARD: the kit's own line, Alt keys, F1 / F9 / F10 pages. */
WK_API void pdef_wicket(int code);
/* REMOTEACCESS: seven status pages on F1 to F7, help on F9. */
WK_API void pdef_ra(int code);
/* WILDCAT: one page, function-key controls and extra hot keys. */
WK_API void pdef_wildcat(int code);
/* PCBOARD: one page and a help page on Alt-H. */
WK_API void pdef_pcboard(int code);

/* ---- paging and chat ---- */

/* Lets the caller page the sysop: asks a reason and rings the console. */
WK_API void wk_page(void);
/* The sysop chat: both sides type until the sysop ends it. */
WK_API void wk_chat(void);

/* ---- the console served to jambkit-console ---- */

/* What the caller is doing, shown by jambkit-console's node list (at most
   80 characters; NULL or "" for nothing). */
WK_API void wk_set_activity(const char *text);

#ifdef __cplusplus
}
#endif

#endif
