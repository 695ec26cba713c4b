/*
 * enter_fold.h - CR NUL and CR LF as one Enter (internal).
 *
 * Telnet clients send Enter as CR NUL or CR LF; a host that relays them to
 * a door on standard I/O passes both bytes on.  The byte after a CR that
 * is NUL or LF is the tail of the Enter, not a key: a NUL would otherwise
 * start an extended key and swallow the caller's next key.
 */
#ifndef JAMBKIT_COMM_ENTER_FOLD_H
#define JAMBKIT_COMM_ENTER_FOLD_H

#include <cstdint>

namespace wk {

class EnterFold {
public:
    // Whether the caller's byte is a key (false: the tail of an Enter).
    bool keeps(uint8_t byte)
    {
        const bool after_cr = after_cr_;
        after_cr_ = byte == '\r';
        return !(after_cr && (byte == 0 || byte == '\n'));
    }

private:
    bool after_cr_ = false;  // the last byte was a CR
};

}  // namespace wk

#endif
