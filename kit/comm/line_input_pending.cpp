/*
 * line_input_pending.cpp - PLACEHOLDER until the line and formatted input
 * lands: wk_get_answer waits for a listed key, with no echo.  Delete this
 * file when the input code brings the real one.
 */
#include <cctype>
#include <cstring>

#include "jambkit/input.h"

extern "C" WK_API char wk_get_answer(const char *keys)
{
    if (keys == nullptr || *keys == '\0')
        return 0;
    for (;;) {
        const int key = toupper(wk_get_key(1));
        for (const char *k = keys; *k; ++k)
            if (toupper(static_cast<unsigned char>(*k)) == key)
                return *k;
    }
}
