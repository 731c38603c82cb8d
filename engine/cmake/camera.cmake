# Camera capture: GStreamer pipelines (v4l2src into an appsink), device monitoring and caps.
# GStreamer is opened on first use, not at start; GLib's object system is the engine's own link.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUILLARO_GOBJECT REQUIRED IMPORTED_TARGET gobject-2.0)
quillaro_link(CuelineEngine PRIVATE CuelineGstreamer PkgConfig::QUILLARO_GOBJECT)
# The camera feed is a QObject store; its header lives under include/, out of AUTOMOC's sight.
qt_wrap_cpp(_quillaro_camera_moc ${CMAKE_CURRENT_SOURCE_DIR}/include/quillaro/engine/CameraFeed.h)
target_sources(CuelineEngine PRIVATE ${_quillaro_camera_moc})
