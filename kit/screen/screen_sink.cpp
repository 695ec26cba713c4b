/*
 * screen_sink.cpp - the registered second place the local screen shows on.
 */
#include "screen/screen_sink.h"

#include <atomic>

namespace wk {
namespace {

std::atomic<const ScreenSink *> registered{nullptr};

}  // namespace

void screen_set_sink(const ScreenSink *sink)
{
    registered.store(sink);
}

bool screen_has_sink()
{
    return registered.load() != nullptr;
}

void screen_sink_publish()
{
    if (const ScreenSink *sink = registered.load())
        sink->publish();
}

void screen_sink_beep()
{
    if (const ScreenSink *sink = registered.load())
        sink->beep();
}

}  // namespace wk
