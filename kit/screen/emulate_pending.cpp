/*
 * emulate_pending.cpp - PENDING: stands in for the terminal interpreter
 * until it is built.  The byte reaches the caller, but the local screen
 * does not yet carry it out (wk_draw_box's AVATAR area clear is the one
 * user).  When the interpreter lands this body becomes wk_emulate(byte)
 * and the file goes.
 */
#include "jambkit/output.h"
#include "screen/output_core.h"

namespace wk {

void emulate_byte(unsigned char byte)
{
    const char c = static_cast<char>(byte);
    wk_disp(&c, 1, 0);
}

}  // namespace wk
