/*
 * terminal_size.h - the size of the terminal on standard output, for
 * programs that lay out a screen of their own (jambkit-console).
 */
#ifndef JAMBKIT_PLATFORM_TERMINAL_SIZE_H
#define JAMBKIT_PLATFORM_TERMINAL_SIZE_H

namespace plat {

// Columns and rows of the terminal on standard output; false when it is
// not a terminal or does not say.
bool terminal_size(int *columns, int *rows);

}  // namespace plat

#endif
