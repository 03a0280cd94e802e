# Run by cmake --install: fills in the installed paths and installs the
# autostart entry, the systemd user unit and the pkg-config file.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(ZPM_ZEPLO "${prefix}/${ZPM_DIST_BINDIR}/zeplo")
set(ZPM_PREFIX "${prefix}")

foreach(entry "zeplo.desktop;${ZPM_DIST_DATADIR}/zeplo" "zeplo.service;lib/systemd/user"
        "zeplo-module.pc;${ZPM_DIST_LIBDIR}/pkgconfig")
  list(GET entry 0 name)
  list(GET entry 1 dir)
  configure_file("${ZPM_DIST_SOURCE}/${name}.in" "${ZPM_DIST_WORK}/${name}" @ONLY)
  file(INSTALL "${ZPM_DIST_WORK}/${name}" DESTINATION "${prefix}/${dir}")
endforeach()
