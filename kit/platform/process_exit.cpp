/*
 * process_exit.cpp - the exit handler, through glibc's on_exit, which
 * passes the status that exit() was given or main returned.
 */
#include "platform/process_exit.h"

#include <stdlib.h>

namespace plat {
namespace {

void call_with_status(int status, void *handler)
{
    reinterpret_cast<ExitHandler>(handler)(status);
}

}  // namespace

bool run_at_process_exit(ExitHandler on_exit_handler)
{
    return on_exit(call_with_status, reinterpret_cast<void *>(on_exit_handler)) == 0;
}

}  // namespace plat
