/*
 * jambkit/files.h - the kit's calendar clock and the files a door shares
 * with its other nodes: lock markers whose holder can be told alive or
 * dead, whole writes, and plain texts out of their records.
 *
 * Calendar time follows the kit's clock, so a door's dates and time-outs
 * move with it wherever the kit's do.
 */
#ifndef JAMBKIT_FILES_H
#define JAMBKIT_FILES_H

#include <stddef.h>
#include <time.h>

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What wk_marker_create found. */
#define WK_MARKER_HELD 0    /* the marker is ours; its descriptor is in *fd */
#define WK_MARKER_EXISTS 1  /* a file of that name is there already */
#define WK_MARKER_FAILED 2  /* the file could not be created or written */

/* Calendar time in seconds, on the kit's clock. */
WK_API time_t wk_calendar_now(void);
/* Broken-down local time of a calendar time. */
WK_API struct tm wk_local_time(time_t t);
/* Creates `path` exclusively holding `content` and keeps it locked until
 * wk_marker_release; WK_MARKER_HELD, _EXISTS or _FAILED. */
WK_API int wk_marker_create(const char *path, const char *content, size_t length, int *fd);
/* Drops a held marker's lock (the caller removes the file first). */
WK_API void wk_marker_release(int fd);
/* 1 when `path` exists and a live process holds it; a marker left by a
 * process that is gone is removed, and 0 returned. */
WK_API int wk_marker_alive(const char *path);
/* Writes all `length` bytes; 1, or 0 on any failure (some may be written). */
WK_API int wk_write_whole(int fd, const void *data, size_t length);
/* Takes control bytes (C0 and DEL) out of a text read from a shared file,
 * in place, so no terminal escape in it reaches a caller. */
WK_API void wk_plain_text(char *text);

#ifdef __cplusplus
}
#endif

#endif
