# Movie files and the preview video with FFmpeg's libraries: reading tracks, durations and picture
# transforms, writing preview packets into movies, and the preview encoder (libx264, libswscale).
# FFmpeg is opened on first use, not at start.
quillaro_link(CuelineLinkTransport PRIVATE CuelineFfmpeg)
