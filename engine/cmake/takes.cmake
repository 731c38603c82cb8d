# Phone takes: decoding, cutting and writing movies with FFmpeg's libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAKES_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
quillaro_link(CuelineEngine PUBLIC CuelineLinkTransport PRIVATE PkgConfig::TAKES_FFMPEG)
