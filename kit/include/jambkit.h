/*
 * jambkit.h - the public interface of the Jambkit door kit.
 *
 * A door includes this one header.  It pulls in the header family, one file
 * per family of operations; each is C-callable.
 */
#ifndef JAMBKIT_H
#define JAMBKIT_H

#include "jambkit/control.h"
#include "jambkit/session.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/log.h"
#include "jambkit/display.h"
#include "jambkit/sysop.h"
#include "jambkit/messaging.h"
#include "jambkit/config.h"
#include "jambkit/windows.h"
#include "jambkit/editor.h"
#include "jambkit/files.h"

#endif
