/* jambkit/messaging.h - node messages between the doors of a multinode BBS. */
#ifndef JAMBKIT_MESSAGING_H
#define JAMBKIT_MESSAGING_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

struct NodeMessage;

/* Shows one received node message in a box; the default message function. */
WK_API int wk_show_message(const struct NodeMessage *message);

#ifdef __cplusplus
}
#endif

#endif
