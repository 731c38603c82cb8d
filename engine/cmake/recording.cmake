# Takes are written with FFmpeg: H.264 through libx264 and AAC in QuickTime and M4A files, ProRes
# 4444 for the cut-out movie, and the chapter track edited into the saved movie. FFmpeg is opened on
# first use, not at start; its handles are in a public header.
quillaro_link(CuelineEngine PUBLIC CuelineFfmpeg)
# The recorder is a QObject: its public header goes through moc.
set_target_properties(CuelineEngine PROPERTIES AUTOMOC ON)
target_sources(CuelineEngine PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include/quillaro/engine/Recorder.h)
