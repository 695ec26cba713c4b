# JAMBKIT_SANITIZE=address builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; JAMBKIT_SANITIZE=thread with ThreadSanitizer.
# scripts/sanitize.sh makes such a build in a directory of its own and runs
# the suite in it.
# JAMBKIT_FUZZ=ON (clang only) instruments everything for libFuzzer with the
# address and undefined sanitizers, so that fuzzing reaches into the kit and
# the door and not only the fuzz targets' own code (see fuzz/CMakeLists.txt).
option(JAMBKIT_FUZZ "Instrument everything for libFuzzer (clang)" OFF)
set(JAMBKIT_SANITIZE "" CACHE STRING "Sanitizer build: address (with undefined) or thread")
set_property(CACHE JAMBKIT_SANITIZE PROPERTY STRINGS "" address thread)

if(JAMBKIT_SANITIZE STREQUAL "address")
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
elseif(JAMBKIT_SANITIZE STREQUAL "thread")
  set(sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
  # Ahead of the system's headers: the library's configuration without the
  # clock-based timed locks the sanitizer cannot see.
  include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/tsan_include)
elseif(NOT JAMBKIT_SANITIZE STREQUAL "")
  message(FATAL_ERROR "JAMBKIT_SANITIZE must be address, thread or empty")
endif()

if(JAMBKIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "JAMBKIT_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(JAMBKIT_SANITIZED=1)
endif()

if(sanitizer_flags)
  # The instrumented code makes the compiler's flow analysis guess wrong
  # about variables inside the standard library's own templates.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_compile_options(${sanitizer_flags})
  add_link_options(${sanitizer_flags})
  add_compile_definitions(JAMBKIT_SANITIZED=1)
endif()
