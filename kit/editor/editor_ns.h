/*
 * editor_ns.h - how one build of the editor and list-window module is
 * configured (internal).
 *
 * The module is compiled twice from the same sources: into the kit, where
 * editor_exports.cpp publishes its entry points as C functions, and into the
 * story door, which keeps an instance of its own.  Each build names its
 * namespace with JK_EDITOR_NS (default wk) and switches the RIP rendering
 * with JK_EDITOR_RIP (default off).  The module reaches the kit only through
 * the kit's exported C interface and the platform clock, so the door's copy
 * needs none of the kit's internals.
 */
#ifndef JAMBKIT_EDITOR_EDITOR_NS_H
#define JAMBKIT_EDITOR_EDITOR_NS_H

#include <cstddef>

#ifndef JK_EDITOR_NS
#define JK_EDITOR_NS wk
#endif

#ifndef JK_EDITOR_RIP
#define JK_EDITOR_RIP 0
#endif

namespace JK_EDITOR_NS {

// The RIP rendering of this build.
constexpr bool RIP_RENDERING = JK_EDITOR_RIP != 0;

// The entry points of this instance (same arguments and error codes as the
// kit's exported functions of the same names).
char wk_fsedit(char *text, const char *title, char row, char column, char width,
               char textRows, char foreColour, char backColour);
bool wk_edredraw();
// The text of the editor open now, as Save would give it; false when none
// is open.  What a session that ends mid-entry keeps of it.
bool wk_fsedit_text(char *text, size_t size);
// The next wk_fsedit starts with this text (lines ended by "\n\r")
// instead of an empty page; null or "" takes it back.
void wk_fsedit_start_text(const char *text);
int wk_create_listwndw(const char *fileName, const char *title, char row, char column,
                       char textRows, int indent, int startLine, char foreColour,
                       char backColour);
bool wk_listwndw_focus(int slot);
void wk_listwndw_delete(int slot);

}  // namespace JK_EDITOR_NS

#endif
