# Debian packages from the install rules: `cpack -G DEB` in the build tree
# makes one package per install component.
#   libjambkit5     the shared library (named after its SONAME, as Debian does)
#   libjambkit-dev  headers, jambkit.pc, the CMake package, jambkit(3), examples
#   quilmoot        the story door, its demo game directory, quilmoot(6)
# The packages install under /usr whatever prefix the build was configured with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilmoot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QuilMoot maintainers <maintainers@quilmoot.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The install code that writes jambkit.pc reads the prefix the package
# installs under, so the staging directory must come from DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL libjambkit libjambkit-dev quilmoot)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A shlibs file for the library's package, so that doors packaged on top of
# it get their dependency on libjambkit5 worked out for them.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The packages carry no debugging symbols; the build tree keeps them.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_LIBJAMBKIT_PACKAGE_NAME libjambkit${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIBJAMBKIT_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBJAMBKIT_DESCRIPTION
  "door kit for bulletin board systems\nThe shared library that BBS door programs are built on: drop files, the\ncaller's terminal and the sysop's console, time limits, the status line,\nsysop chat, the log and messages between nodes.")

set(CPACK_DEBIAN_LIBJAMBKIT-DEV_PACKAGE_NAME libjambkit-dev)
set(CPACK_DEBIAN_LIBJAMBKIT-DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_LIBJAMBKIT-DEV_DEPENDS libjambkit)
set(CPACK_COMPONENT_LIBJAMBKIT-DEV_DESCRIPTION
  "door kit for bulletin board systems (development files)\nHeaders, a pkg-config file, a CMake package, the jambkit(3) man page and\nexample doors in C and C++, for writing doors on the kit.")

set(CPACK_DEBIAN_QUILMOOT_PACKAGE_NAME quilmoot)
set(CPACK_DEBIAN_QUILMOOT_PACKAGE_SECTION games)
set(CPACK_COMPONENT_QUILMOOT_DEPENDS libjambkit)
set(CPACK_COMPONENT_QUILMOOT_DESCRIPTION
  "multi-user story-writing door for bulletin board systems\nCallers read shared stories, add entries, start stories of their own,\nprotect them with passwords and write anonymously; the sysop deletes,\nrenames and exports stories.  Several nodes share one game directory.")

set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianLdconfigTrigger.cmake)

include(CPack)
