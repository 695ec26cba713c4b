/*
 * process_exit.h - a function run when the process ends through exit()
 * or a return from main, told the status it ends with.
 */
#ifndef JAMBKIT_PLATFORM_PROCESS_EXIT_H
#define JAMBKIT_PLATFORM_PROCESS_EXIT_H

namespace plat {

using ExitHandler = void (*)(int status);

// Runs on_exit with the exit status before the handlers registered earlier
// and before the program's static objects are destroyed; false when it
// cannot be registered.
bool run_at_process_exit(ExitHandler on_exit);

}  // namespace plat

#endif
