# Install rules: the kit for door authors (library, headers, pkg-config file,
# CMake package), the story door with its demo game directory, and the
# documentation and man pages.  Included once, at the end of the top-level
# CMakeLists.txt, after every target exists.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(JAMBKIT_VERSION ${PROJECT_VERSION})

# jambkit/version.h: the release number for doors that want to check it.
set(JAMBKIT_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/include)
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in
               ${JAMBKIT_GENERATED_INCLUDE}/jambkit/version.h @ONLY)
target_include_directories(quilmoot_objects PUBLIC ${JAMBKIT_GENERATED_INCLUDE})

# libjambkit.so.<major> is what a door asks the loader for; the major number
# changes only when the interface stops being compatible.
set_target_properties(jambkit PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
target_include_directories(jambkit PUBLIC
  $<BUILD_INTERFACE:${JAMBKIT_GENERATED_INCLUDE}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# Programs find the kit beside themselves first ($ORIGIN): a door copied
# into a game directory with libjambkit.so.<major> next to it runs from
# there.  The build tree stays on the path after it, so the tests that copy a
# program somewhere else still run it.  Installed programs look in ../lib
# relative to themselves, so a prefix can be moved as a whole; the system's
# own library directories need no such entry.
set(JAMBKIT_PROGRAMS quilmoot hello-door menu-door)
if(TARGET jambkit-console)
  list(APPEND JAMBKIT_PROGRAMS jambkit-console)
endif()
file(RELATIVE_PATH JAMBKIT_BIN_TO_LIB
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
list(FIND CMAKE_C_IMPLICIT_LINK_DIRECTORIES ${CMAKE_INSTALL_FULL_LIBDIR} JAMBKIT_LIBDIR_IS_SYSTEM)
foreach(program ${JAMBKIT_PROGRAMS})
  set_target_properties(${program} PROPERTIES
    BUILD_RPATH "\$ORIGIN;$<TARGET_FILE_DIR:jambkit>")
  if(JAMBKIT_LIBDIR_IS_SYSTEM EQUAL -1)
    set_target_properties(${program} PROPERTIES
      INSTALL_RPATH "\$ORIGIN/${JAMBKIT_BIN_TO_LIB}")
  endif()
endforeach()

# ---- the kit: runtime library, and the development files beside it
install(TARGETS jambkit EXPORT JambkitTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT libjambkit NAMELINK_COMPONENT libjambkit-dev)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/kit/include/ ${JAMBKIT_GENERATED_INCLUDE}/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT libjambkit-dev
  FILES_MATCHING PATTERN "*.h")

# find_package(Jambkit) gives Jambkit::jambkit; every path in the package is
# relative to where it is installed, so `cmake --install --prefix` anywhere works.
set(JAMBKIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Jambkit)
install(EXPORT JambkitTargets NAMESPACE Jambkit:: DESTINATION ${JAMBKIT_CMAKE_DIR}
  COMPONENT libjambkit-dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/JambkitConfig.cmake.in
  ${CMAKE_BINARY_DIR}/JambkitConfig.cmake INSTALL_DESTINATION ${JAMBKIT_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/JambkitConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/JambkitConfig.cmake ${CMAKE_BINARY_DIR}/JambkitConfigVersion.cmake
  DESTINATION ${JAMBKIT_CMAKE_DIR} COMPONENT libjambkit-dev)

# jambkit.pc names the prefix the files are installed under, which is known
# only when installing (`cmake --install --prefix`, or a package's staging).
# Outside the loader's own directories it also gives doors a run path to
# the kit, so a door built with `pkg-config --libs jambkit` starts without
# LD_LIBRARY_PATH (what find_package's imported target does for CMake).
set(JAMBKIT_SYSTEM_LIBDIRS ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES} /lib /usr/lib /lib64 /usr/lib64)
install(CODE "
  set(JAMBKIT_SYSTEM_LIBDIRS \"${JAMBKIT_SYSTEM_LIBDIRS}\")
  set(JAMBKIT_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(JAMBKIT_PC_RPATH \"\")
  get_filename_component(pc_libdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\" ABSOLUTE)
  list(FIND JAMBKIT_SYSTEM_LIBDIRS \"\${pc_libdir}\" pc_libdir_is_system)
  if(pc_libdir_is_system EQUAL -1)
    set(JAMBKIT_PC_RPATH \" -Wl,-rpath,\\\${libdir}\")
  endif()
  set(JAMBKIT_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(JAMBKIT_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(JAMBKIT_PC_VERSION \"${PROJECT_VERSION}\")
  set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/jambkit.pc\")
  message(STATUS \"Installing: \${pc_file}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/cmake/jambkit.pc.in\" \"\${pc_file}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")
" COMPONENT libjambkit-dev)

install(FILES ${CMAKE_SOURCE_DIR}/man/jambkit.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT libjambkit-dev)
# One page per family of calls, and for every name on a page's NAME line a
# page that sources it, so that `man 3 wk_printf` finds jambkit-output(3).
file(GLOB JAMBKIT_FAMILY_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/jambkit-*.3)
set(JAMBKIT_NAME_PAGES_DIR ${CMAKE_BINARY_DIR}/man3-names)
file(REMOVE_RECURSE ${JAMBKIT_NAME_PAGES_DIR})
foreach(page ${JAMBKIT_FAMILY_PAGES})
  get_filename_component(page_name ${page} NAME)
  file(STRINGS ${page} page_lines)
  list(FIND page_lines ".SH NAME" name_heading)
  math(EXPR name_line "${name_heading} + 1")
  list(GET page_lines ${name_line} names)
  string(REGEX REPLACE " \\\\-.*" "" names "${names}")
  string(REPLACE "," ";" names "${names}")
  foreach(name ${names})
    string(STRIP "${name}" name)
    file(WRITE ${JAMBKIT_NAME_PAGES_DIR}/${name}.3 ".so man3/${page_name}\n")
  endforeach()
endforeach()
install(FILES ${JAMBKIT_FAMILY_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT libjambkit-dev)
install(DIRECTORY ${JAMBKIT_NAME_PAGES_DIR}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT libjambkit-dev)
# door.cfg(5) goes with the development files: a runtime package named after
# its SONAME must not hold files that the next one would hold again.
install(FILES ${CMAKE_SOURCE_DIR}/man/door.cfg.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5
  COMPONENT libjambkit-dev)
install(FILES ${CMAKE_SOURCE_DIR}/examples/hello-door.c ${CMAKE_SOURCE_DIR}/examples/menu-door.cpp
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libjambkit-dev/examples COMPONENT libjambkit-dev)

# ---- the story door, its demo game directory and its guide
install(TARGETS quilmoot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quilmoot)
set(JAMBKIT_INSTALLED_PROGRAMS quilmoot)
if(TARGET jambkit-console)
  install(TARGETS jambkit-console RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quilmoot)
  list(APPEND JAMBKIT_INSTALLED_PROGRAMS jambkit-console)
  # The console is installed with the door, so a build of the door alone
  # (the README's first command) leaves a tree that installs.
  add_dependencies(quilmoot jambkit-console)
endif()
# Installed under /usr (as the Debian packages are), the kit lands in a
# directory the loader searches anyway: a run path would only repeat it.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    foreach(program ${JAMBKIT_INSTALLED_PROGRAMS})
      file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}/usr/${CMAKE_INSTALL_BINDIR}/\${program}\")
    endforeach()
  endif()
" COMPONENT quilmoot)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quilmoot/demo
  COMPONENT quilmoot)
install(FILES ${CMAKE_SOURCE_DIR}/man/quilmoot.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
  COMPONENT quilmoot)
install(FILES ${CMAKE_SOURCE_DIR}/man/jambkit-console.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT quilmoot)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quilmoot COMPONENT quilmoot)
