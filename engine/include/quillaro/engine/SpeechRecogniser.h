#pragma once

#include <functional>
#include <string>

#include "quillaro/engine/DetachedAudioBuffer.h"

namespace quillaro {

// The streaming speech recogniser behind SpeechEngine. Not thread-safe: the engine calls it from
// one thread at a time, in the order the calls reach it. The real one is PocketSphinx
// (SpeechDecoder); tests put a fake in its place.
class SpeechRecogniser {
public:
    using PartialCallback = std::function<void(const std::string&)>;

    virtual ~SpeechRecogniser() = default;

    virtual std::string name() const = 0;
    // Installs the model files into the model folder when they are missing, then loads them.
    // Throws quillaro::Error with the user's text.
    virtual void loadModels() = 0;
    // The text that will be read, so the recogniser expects its words. An empty text clears it.
    virtual void useScript(const std::string& text) = 0;
    // The script token the reader has reached, so the words just ahead are expected more than
    // the rest of the script's. A recogniser without such a model ignores it.
    virtual void setCursor(int /*tokenIndex*/) {}
    // The microphone the sound comes from, by its input's identifier, so what is learned of its
    // reader is kept for it. A recogniser that does not adapt ignores it.
    virtual void useMicrophone(const std::string& /*key*/) {}
    // Buffers one microphone buffer in its own format for the next processing.
    virtual void appendAudio(const DetachedAudioBuffer& buffer) = 0;
    // Recognises the buffered sound; a changed partial transcript reaches the partial callback.
    virtual void processBufferedAudio() = 0;
    // Flushes the buffered sound and returns the final text.
    virtual std::string finish() = 0;
    // Starts a new utterance with empty buffers and text.
    virtual void reset() = 0;
    // Releases the models.
    virtual void cleanUp() = 0;
    // Replaces the partial callback; it is called on the recogniser's thread.
    virtual void setPartialCallback(PartialCallback callback) = 0;
    virtual std::string currentText() const = 0;
};

}  // namespace quillaro
