/* jambkit/messaging.h - node messages between the doors of a multinode BBS. */
#ifndef JAMBKIT_MESSAGING_H
#define JAMBKIT_MESSAGING_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

#include <stdint.h>

/* A node message as the kit hands it to show_message_function.  On the wire
 * the same 299 bytes go out little-endian, field by field. */
#define WK_NODE_MESSAGE_SIZE 299
struct __attribute__((packed)) NodeMessage {
    int16_t length;          /* always 299 */
    int16_t sender_node;     /* the sender's node number */
    int16_t type;            /* 0 notice, 1 announcement, 2 answer, 3 entered chat,
                                4 also in chat, 5 left chat, 6 chat line, 7 leaving */
    char personal;           /* 1 typed by a caller, 0 a notice */
    char sender_name[36];    /* zero-terminated */
    char text[256];          /* zero-terminated; empty for types 1, 2 and 7 */
};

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
