/*
 * control.cpp - the control record and the data exported beside it.
 *
 * All zero at load, apart from _NODE_NUMBER whose 0xFFFF means "not set".
 */
#include "jambkit/control.h"

extern "C" {
WK_API wk_control_t WK_CONTROL;
WK_API uint8_t COLOUR_CHECK_CHAR;
WK_API char *COLOUR_END_POS;
WK_API char IPATH[120];
WK_API char EXITPATH[120];
WK_API int32_t _NODE_NUMBER = 0xFFFF;
}
