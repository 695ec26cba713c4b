/*
 * messages_pending.cpp - PLACEHOLDER until the message pipes land:
 * SendMessage sends nothing and reports success.  Delete this file when
 * the node table and pipes bring the real one.
 */
#include "jambkit/messaging.h"

extern "C" WK_API int SendMessage(short, const char *, short, char, const char *, ...)
{
    return 0;
}
