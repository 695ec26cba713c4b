/*
 * The standard library's configuration for the ThreadSanitizer build.
 *
 * The thread sanitizer does not intercept pthread_mutex_clocklock and its
 * relatives, so a timed lock taken through them looks to it like no lock
 * at all and every access it guards like a race.  Switched off here, the
 * library falls back to the timed calls the sanitizer knows.  This file is
 * found ahead of the real one only in that build (cmake/Sanitizers.cmake).
 */
#include_next <bits/c++config.h>

#undef _GLIBCXX_USE_PTHREAD_COND_CLOCKWAIT
#undef _GLIBCXX_USE_PTHREAD_MUTEX_CLOCKLOCK
#undef _GLIBCXX_USE_PTHREAD_RWLOCK_CLOCKLOCK
