# The program as a Linux desktop program: the shared libraries, the desktop entry, its icon and the
# AppStream file installed beside the programs (each folder installs its own program and man page,
# the engine its segmentation models), a Debian package of it all (make package), and the checks of
# what is installed.
get_property(_q_shared GLOBAL PROPERTY QUILLARO_SHARED_LIBRARIES)
install(TARGETS ${_q_shared} LIBRARY DESTINATION ${QUILLARO_INSTALL_LIBDIR})

set(_q_resources ${CMAKE_SOURCE_DIR}/app/shell/resources)
install(FILES ${_q_resources}/com.tovanely.Quillaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_q_resources}/com.tovanely.Quillaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_q_resources}/com.tovanely.Quillaro.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillaro)
set(_q_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${_q_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${_q_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(package-changelog ALL DEPENDS ${_q_changelog})
install(FILES ${_q_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillaro)

# make package: a Debian package for /usr whose dependencies are the libraries the binaries link
# (dpkg-shlibdeps) and what the program uses at run time without linking it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Tovanely <quillaro@tovanely.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teleprompter that scrolls with your voice")
set(CPACK_PACKAGE_DESCRIPTION "Quillaro keeps scripts in a library of plain text files, shows them on a
cue display that scrolls by following the reader's voice (on-device speech
recognition), and records takes with the camera and microphone. It can use a
phone as a remote camera, keeps a version history of every script, and shares
the library with AI assistants through quillaro-mcp.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FFmpeg's, GStreamer's and PocketSphinx's libraries are opened with dlopen, out of the
# shared-library dependencies' sight (OpenCV's are seen through the compositing module).
get_property(_q_ffmpeg_packages GLOBAL PROPERTY QUILLARO_FFMPEG_PACKAGES)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "${_q_ffmpeg_packages}, libgstreamer1.0-0, libgstreamer-plugins-base1.0-0, libpocketsphinx3, libsphinxbase3, espeak-ng, pocketsphinx-en-us, sphinxtrain, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-inter, fonts-dejavu-core, adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
include(CPack)

# What is installed, checked (the desktop entry has its check in app/shell): the AppStream file
# by its validator, the installed tree by starting the installed programs.
add_test(NAME install_metainfo
         COMMAND appstreamcli validate --no-net ${_q_resources}/com.tovanely.Quillaro.metainfo.xml)
add_test(NAME install_prefix COMMAND ${CMAKE_SOURCE_DIR}/packaging/tests/installed-program ${CMAKE_BINARY_DIR})
set_tests_properties(install_prefix PROPERTIES TIMEOUT 300 RESOURCE_LOCK quillaro_test_display)
