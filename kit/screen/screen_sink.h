/*
 * screen_sink.h - a second place the local screen shows on, besides the
 * sysop's terminal (internal).
 *
 * The screen knows nothing of who watches: a subsystem above it (the
 * sysop's console server) registers a sink while it serves, and the video
 * thread and the bell hand it their news.  With a sink registered the
 * video thread runs even when the session has no local terminal.
 */
#ifndef JAMBKIT_SCREEN_SCREEN_SINK_H
#define JAMBKIT_SCREEN_SCREEN_SINK_H

namespace wk {

struct ScreenSink {
    void (*publish)();  // the newest image and cursor are ready (video thread)
    void (*beep)();     // a bell on the local screen (program thread)
};

// Registers the sink, or none with null.  The sink must stay valid until
// it is replaced; the video thread is not running when it changes.
void screen_set_sink(const ScreenSink *sink);
// Whether a sink is registered.
bool screen_has_sink();
// Hands the sink the newest image / a bell; nothing without one.
void screen_sink_publish();
void screen_sink_beep();

}  // namespace wk

#endif
