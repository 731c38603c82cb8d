# Movie files: reading tracks, durations and picture transforms with FFmpeg's libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
quillaro_link(CuelineLinkTransport PRIVATE PkgConfig::FFMPEG)
