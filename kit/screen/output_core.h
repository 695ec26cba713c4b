/*
 * output_core.h - helpers shared by the output operations (internal).
 */
#ifndef JAMBKIT_SCREEN_OUTPUT_CORE_H
#define JAMBKIT_SCREEN_OUTPUT_CORE_H

#include <cstddef>

namespace wk {

// Sends bytes to a remote caller (nothing in a local session); no kernel run.
void send_remote(const char *bytes, size_t length);
// The caller has ANSI or AVATAR: colour and cursor control are possible.
bool caller_has_graphics();
// Interprets one byte on the local screen and sends it, as the terminal
// interpreter's wk_emulate does.
void emulate_byte(unsigned char byte);

}  // namespace wk

#endif
