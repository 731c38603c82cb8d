# Movie files and the preview video with FFmpeg's libraries: reading tracks, durations and picture
# transforms, writing preview packets into movies, and the preview encoder (libx264, libswscale).
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
quillaro_link(CuelineLinkTransport PRIVATE PkgConfig::FFMPEG)
