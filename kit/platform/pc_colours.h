/*
 * pc_colours.h - PC colour numbers and ANSI colour numbers.
 *
 * The PC's colours 0 to 7 are black, blue, green, cyan, red, magenta,
 * brown, grey; ANSI's (SGR 30-37 and 40-47) are black, red, green, yellow,
 * blue, magenta, cyan, white.  Blue and red, cyan and yellow swap places,
 * so the one table turns either numbering into the other.
 */
#ifndef JAMBKIT_PLATFORM_PC_COLOURS_H
#define JAMBKIT_PLATFORM_PC_COLOURS_H

namespace plat {

constexpr unsigned char PC_ANSI_SWAP[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The ANSI number of a PC colour (its low three bits).
constexpr int ansi_of_pc(int colour) { return PC_ANSI_SWAP[colour & 7]; }
// The PC number of an ANSI colour (its low three bits).
constexpr int pc_of_ansi(int colour) { return PC_ANSI_SWAP[colour & 7]; }

static_assert(pc_of_ansi(ansi_of_pc(4)) == 4 && ansi_of_pc(1) == 4 && ansi_of_pc(6) == 3,
              "blue and red, brown and cyan swap places");

}  // namespace plat

#endif
