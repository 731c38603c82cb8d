# The microphone tap, the input devices and the microphone permission, on the PulseAudio client
# library (PipeWire serves it too through its pulse server).
find_package(PkgConfig REQUIRED)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
quillaro_link(CuelineEngine PRIVATE PkgConfig::PULSE)
# The tap, the device monitor, the clap listener and the level meter are QObjects: their public
# headers go through moc.
set_target_properties(CuelineEngine PROPERTIES AUTOMOC ON)
target_sources(CuelineEngine PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/include/quillaro/engine/AudioTap.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/quillaro/engine/AudioDeviceMonitor.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/quillaro/engine/ClapListener.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/quillaro/engine/LevelMeter.h)
