/* jambkit/messaging.h - node messages between the doors of a multinode BBS. */
#ifndef JAMBKIT_MESSAGING_H
#define JAMBKIT_MESSAGING_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

struct NodeMessage;

/* Sends a node message: target node, -1 every other node, -2 every node;
 * 0 on success or nothing to do, -32767 on failure. */
WK_API int SendMessage(short target, const char *name, short type, char personal,
                       const char *format, ...) __attribute__((format(printf, 5, 6)));
/* Shows one received node message in a box; the default message function. */
WK_API int wk_show_message(const struct NodeMessage *message);

#ifdef __cplusplus
}
#endif

#endif
