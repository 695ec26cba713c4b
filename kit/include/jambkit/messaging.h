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

/* ---- node screens: the caller's hot keys Ctrl-O, Ctrl-E and Ctrl-T ---- */

/* Lists the callers on the other nodes and waits for a key. */
WK_API void wk_list_nodes(void);
/* Asks for a node and a line and sends it there as a private message. */
WK_API void wk_enter_message(void);
/* Group chat among the nodes that join it. */
WK_API void wk_multichat(void);

#ifdef __cplusplus
}
#endif

#endif
