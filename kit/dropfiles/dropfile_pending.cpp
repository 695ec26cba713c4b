/*
 * dropfile_pending.cpp - the drop-file and configuration entry points of the
 * kit core until their readers and writers are built: no drop file is
 * found and nothing is written back.
 */
#include "core/subsystems.h"

namespace wk {

bool dropfile_read_primary() { return false; }
void dropfile_read_extras() {}
void dropfile_write_back(bool) {}
void config_fill_keyword_tables() {}
const char *config_system_name() { return nullptr; }
const char *config_sysop_name() { return nullptr; }
bool config_personality_requested(const char **) { return false; }
void config_restore_directory() {}

}  // namespace wk
