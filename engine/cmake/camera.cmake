# Camera capture: GStreamer pipelines (v4l2src into an appsink), device monitoring and caps.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUILLARO_GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
quillaro_link(CuelineEngine PRIVATE PkgConfig::QUILLARO_GST)
# The camera feed is a QObject store; its header lives under include/, out of AUTOMOC's sight.
qt_wrap_cpp(_quillaro_camera_moc ${CMAKE_CURRENT_SOURCE_DIR}/include/quillaro/engine/CameraFeed.h)
target_sources(CuelineEngine PRIVATE ${_quillaro_camera_moc})
