# The speech-following session: a QObject store whose asynchronous steps are QCoro coroutines;
# the model folder is measured and long texts are parsed on Qt's thread pool.
find_package(Qt6 6.4 REQUIRED COMPONENTS Concurrent)
find_package(QCoro6 REQUIRED COMPONENTS Core)
quillaro_link(CuelineEngine PUBLIC QCoro6::Core)
quillaro_link(CuelineEngine PRIVATE Qt6::Concurrent)
qt_wrap_cpp(_quillaro_session_moc ${CMAKE_CURRENT_SOURCE_DIR}/include/quillaro/engine/CuelineSession.h)
target_sources(CuelineEngine PRIVATE ${_quillaro_session_moc})
