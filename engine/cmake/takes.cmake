# Phone takes: decoding, cutting and writing movies with FFmpeg's libraries (opened on first use).
quillaro_link(CuelineEngine PUBLIC CuelineLinkTransport CuelineFfmpeg)
