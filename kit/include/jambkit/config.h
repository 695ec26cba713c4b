/* jambkit/config.h - the kit's configuration file. */
#ifndef JAMBKIT_CONFIG_H
#define JAMBKIT_CONFIG_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- configuration file ---- */

/* Reads door.cfg (or config_filename), runs the rest of wk_init and then
 * applies the settings that override it; store it in config_function
 * before the first wk_init.  error is 4 when the file does not open. */
WK_API void option_config(void);

#ifdef __cplusplus
}
#endif

#endif
