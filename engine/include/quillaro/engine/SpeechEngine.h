#pragma once

#include <QFuture>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "quillaro/engine/DetachedAudioBuffer.h"
#include "quillaro/engine/SpeechRecogniser.h"

namespace quillaro {

enum class SpeechModel;

// When the engine's pump has the recogniser process: every interval of wall time, unless a pace
// says otherwise (following a recording faster than real time paces it by the sound's own time).
class SpeechPace {
public:
    virtual ~SpeechPace() = default;
    // Returns once the next processing is due, by the pace's own interval, or soon after
    // `cancelled` turns true.
    virtual void wait(const std::function<bool()>& cancelled) = 0;
    // The processing that the last wait let through has run.
    virtual void processed() = 0;
};

// The serial actor around the streaming recogniser of one speech model. Its operations run one at
// a time, in call order, on its own thread, and return futures that finish when they have run.
// While started, a processing pump asks the recogniser to recognise the buffered sound at a fixed
// interval, and partial transcripts come back through the callback on the recogniser's thread.
class SpeechEngine {
public:
    using PartialCallback = SpeechRecogniser::PartialCallback;

    // The PocketSphinx recogniser configured for the model, over the model folder.
    explicit SpeechEngine(SpeechModel model);
    explicit SpeechEngine(std::unique_ptr<SpeechRecogniser> recogniser, std::shared_ptr<SpeechPace> pace = nullptr);
    // Ends the pump without waiting; calls already made still run.
    ~SpeechEngine();
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    bool isLoaded() const;

    // Loads the recogniser's models once; installs them first when missing. The future carries
    // the recogniser's error.
    QFuture<void> load();
    // Hands the recogniser the text about to be followed, so it listens for its words. The
    // session calls it before each start with the script it follows.
    QFuture<void> useScript(std::string text);
    // Tells the recogniser the script token the reader has reached; the session calls it as its
    // cursor moves.
    QFuture<void> setCursor(int tokenIndex);
    // Tells the recogniser which microphone the sound comes from; the session calls it as it
    // chooses the input.
    QFuture<void> useMicrophone(std::string key);
    // Installs the callback and (re)starts the pump with the interval.
    QFuture<void> start(std::chrono::milliseconds interval, PartialCallback onPartial);
    // Hands one microphone buffer to the recogniser; a failure loses the buffer.
    QFuture<void> append(DetachedAudioBuffer buffer);
    // Ends the pump, then finishes and resets the recogniser. Stays loaded.
    QFuture<void> stop();
    // Ends the pump and releases the models.
    QFuture<void> unload();

private:
    struct Core;
    struct Pump;
    void cancelPump();

    std::shared_ptr<Core> core_;
};

}  // namespace quillaro
