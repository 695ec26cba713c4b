/*
 * windows_pending.h - the saved-area operations the framed windows use.
 *
 * They come from the window operations (screen/windows.h), built into the
 * same namespace as this module.  Until those land, windows_pending.cpp
 * stands in for them.
 */
#ifndef JAMBKIT_EDITOR_WINDOWS_PENDING_H
#define JAMBKIT_EDITOR_WINDOWS_PENDING_H

#if __has_include("screen/windows.h")
#include "screen/windows.h"
#else
#define JK_WINDOWS_PENDING 1
#ifndef WK_WINDOWS_NAMESPACE
#define WK_WINDOWS_NAMESPACE wk
#endif
namespace WK_WINDOWS_NAMESPACE {
void *win_video_save(int left, int top, int right, int bottom, void **handle);
int win_video_restore(int left, int top, int right, int bottom, void *handle);
}  // namespace WK_WINDOWS_NAMESPACE
#endif

#endif
