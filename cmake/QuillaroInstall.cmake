# Installing (cmake --install): the programs in bin/, the project's shared libraries in a folder of
# their own under lib/ that the programs find through their RPATH, and a man page per program.
include(GNUInstallDirs)
set(QUILLARO_INSTALL_LIBDIR lib/quillaro)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${QUILLARO_INSTALL_LIBDIR};$ORIGIN")

# quillaro_install_program(<target> <man page source>): the program in bin/, its page (roff,
# section 1) compressed the way Debian keeps man pages.
function(quillaro_install_program target page)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  get_filename_component(name ${page} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${page} > ${compressed}
    DEPENDS ${page} VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
