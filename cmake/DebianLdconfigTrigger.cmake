# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS).
#
# For a package that puts a shared library in /usr/lib, CPack writes a
# postinst and a postrm that run ldconfig.  A package with a postrm stays
# known to dpkg after `apt-get remove` (as "rc", waiting for a purge), so the
# library's package would leave itself behind.  Debian's own libraries ask for
# ldconfig with a trigger instead; this rebuilds each such package that way.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  set(control "${tree}/DEBIAN")
  if(EXISTS "${control}/postrm")
    file(READ "${control}/postrm" postrm)
    if(postrm MATCHES "ldconfig")
      file(REMOVE "${control}/postinst" "${control}/postrm")
      file(WRITE "${control}/triggers" "activate-noawait ldconfig\n")
      execute_process(COMMAND dpkg-deb --root-owner-group -b "${tree}" "${package}"
                      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
      message(STATUS "CPack: - ${package}: ldconfig by trigger")
    endif()
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
