/* jambkit/api.h - export marker for the kit's public names. */
#ifndef JAMBKIT_API_H
#define JAMBKIT_API_H

/* The library is built with hidden visibility; only names marked WK_API
 * are exported, so no C++ internals leak into a door's symbol space. */
#if defined(JAMBKIT_BUILDING)
#define WK_API __attribute__((visibility("default")))
#else
#define WK_API
#endif

#endif
