/*
 * signals.h - hang-up and termination signals become an exit request; a
 * change of the terminal's size becomes a redraw.
 *
 * A signal handler may do almost nothing safely, so it writes the signal's
 * number into a pipe and a watcher thread calls the handler installed here
 * on an ordinary thread.  SIGPIPE is ignored: a write to a caller who has
 * gone is a lost carrier, never a crash.
 */
#ifndef JAMBKIT_PLATFORM_SIGNALS_H
#define JAMBKIT_PLATFORM_SIGNALS_H

namespace plat {

using SignalHandler = void (*)(int signal_number);

// Routes SIGHUP and SIGTERM to on_signal; later calls only replace it.
void signals_install(SignalHandler on_signal);

using ResizeHandler = void (*)();
// Routes SIGWINCH (the terminal's size changed) to on_resize, on the same
// watcher thread; later calls only replace it.
void signals_on_resize(ResizeHandler on_resize);

}  // namespace plat

#endif
