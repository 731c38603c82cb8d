# The streaming recogniser on PocketSphinx with the packaged US English model; microphone sound is
# brought to its 16 kHz mono with libswresample (opened on first use).
find_package(PkgConfig REQUIRED)
# Debian's sphinxbase.pc names an include folder that the package does not ship, which an
# imported target refuses; keep only the folders that exist.
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx sphinxbase)
set(_speech_includes)
foreach(dir ${POCKETSPHINX_INCLUDE_DIRS})
  if(EXISTS ${dir})
    list(APPEND _speech_includes ${dir})
  endif()
endforeach()
target_include_directories(CuelineEngine SYSTEM PRIVATE ${_speech_includes})
target_compile_options(CuelineEngine PRIVATE ${POCKETSPHINX_CFLAGS_OTHER})
quillaro_link(CuelineEngine PRIVATE ${POCKETSPHINX_LINK_LIBRARIES} CuelineFfmpeg)
target_compile_definitions(CuelineEngine PRIVATE
  QUILLARO_PACKAGED_SPEECH_MODEL="/usr/share/pocketsphinx/model/en-us")
