# The streaming recogniser on PocketSphinx with the packaged US English model (both opened on first
# use); microphone sound is brought to its 16 kHz mono with libswresample (opened on first use).
quillaro_link(CuelineEngine PRIVATE CuelinePocketsphinx CuelineFfmpeg)
target_compile_definitions(CuelineEngine PRIVATE
  QUILLARO_PACKAGED_SPEECH_MODEL="/usr/share/pocketsphinx/model/en-us")
