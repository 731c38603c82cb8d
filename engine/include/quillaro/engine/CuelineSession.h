#pragma once

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/ChapterFocus.h"
#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/core/PromptLine.h"
#include "quillaro/core/Script.h"
#include "quillaro/core/ScrollModel.h"
#include "quillaro/core/SelectableDevice.h"
#include "quillaro/core/TextChange.h"
#include "quillaro/core/VoiceAligner.h"
#include "quillaro/engine/AudioDeviceMonitor.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CuelineSessionPhase.h"
#include "quillaro/engine/SpeechEngine.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelProgress.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/engine/TranscriptTail.h"

namespace quillaro {

// Turns the presenter's voice into a position in the script: the one observable store that the
// cue display, the takes and the panes watch. It holds the script followed (the whole text or one
// chapter of it), the reading cursor and smooth position, the speaking and browsing marks, the
// speech model's phase and download progress, and the microphone's access and inputs. Confined
// to the main thread; each signal fires only when its value really changed.
class CuelineSession : public QObject {
    Q_OBJECT

public:
    using Phase = CuelineSessionPhase;

    // What the session reaches outside itself; the defaults are the real ones.
    struct Services {
        std::function<std::shared_ptr<SpeechEngine>(SpeechModel)> makeEngine;
        std::function<MicrophoneAccess()> microphoneAccess;
        std::function<MicrophoneAccess()> requestMicrophoneAccess;
        std::function<std::vector<AudioInput>()> availableInputs;
        std::function<std::optional<std::filesystem::path>()> modelsDirectory;
        // Allocated bytes under a folder; called off the main thread.
        std::function<std::int64_t(const std::filesystem::path&)> folderSize;
        std::shared_ptr<Timeline> timeline;

        static Services real();
    };

    static constexpr const char* sinkName = "speech";
    static constexpr auto processingInterval = std::chrono::milliseconds(60);
    static constexpr int ticksPerSecond = 60;
    static constexpr auto tickerPeriod = std::chrono::nanoseconds(std::chrono::seconds(1)) / ticksPerSecond;
    static constexpr double silenceLimit = 1.2;
    // The pause in typing after which loadSoon's text is loaded: a whole-text load between two
    // keys of a burst would hold up the second one's repaint.
    static constexpr auto settleDelay = std::chrono::milliseconds(300);
    // Longer texts are parsed for loadSoon and loadInBackground on a worker thread.
    static constexpr std::size_t loadedAtOnceLimit = 64 * 1024;
    static constexpr auto watcherPeriod = std::chrono::milliseconds(600);
    static constexpr std::int64_t progressThreshold = 5'000'000;
    // A reader the aligner's window has lost is searched for in the whole script once no
    // transcript has been placed for this long while speech goes on, and found where the heard
    // tail scores at least `relockScore` and beats every other place by `relockMargin`, but for
    // places it fits exactly as well (within `relockTie`).
    static constexpr double relockAfter = 2.0;
    static constexpr double relockScore = 0.75;
    static constexpr double relockMargin = 0.25;
    static constexpr double relockTie = 1e-9;
    // A place more than this many tokens past the next one is shown once a later word confirms it.
    static constexpr int leapTokens = 4;

    static AlignerConfig alignerTuning();
    static ScrollConfig scrollTuning();

    CuelineSession(Script script, SpeechModel model, AudioTap& tap, Services services = Services::real(),
                   QObject* parent = nullptr);
    ~CuelineSession() override;

    const Phase& phase() const { return phase_; }
    bool isStarting() const { return isStarting_; }
    const Script& script() const { return script_; }
    const std::optional<ChapterFocus>& chapter() const { return chapter_; }
    double position() const { return position_; }
    int cursor() const { return cursor_; }
    bool isSpeaking() const { return isSpeaking_; }
    bool isBrowsing() const { return isBrowsing_; }
    std::optional<int> browseOrigin() const { return browseOrigin_; }
    const std::vector<PromptLine>& displayLines() const { return displayLines_; }
    void setDisplayLines(std::vector<PromptLine> lines);
    const std::optional<ModelDownloadProgress>& download() const { return download_; }
    MicrophoneAccess microphone() const { return microphone_; }
    const std::vector<AudioInput>& inputs() const { return inputs_; }
    const std::optional<std::string>& preferredInput() const { return preferredInput_; }
    SpeechModel model() const { return model_; }
    void setModel(SpeechModel model);
    AudioTap& tap() const { return tap_; }

    // Text and chapter focus.
    void load(const std::string& text);
    // Loads the text once settleDelay has passed since the last call: a burst of edits loads its
    // newest text once.
    // A text waiting so is loaded first by settle() and by every call below that acts on the
    // script: focus, the hand moves, prepare and start. A text longer than loadedAtOnceLimit is
    // parsed on a worker thread once the pause has passed and loaded when its parse is back,
    // unless another load came first.
    void loadSoon(const std::string& text);
    // As loadSoon, with the newest text being the last one handed (loaded or waiting) with the
    // change made: a key hands on only what it changed, and the text is made once the pause came.
    void editSoon(const TextChange& change);
    // As loadSoon, without the pause: a long text's parse starts at once.
    void loadInBackground(const std::string& text);
    // True while a newer text waits for its pause or its parse: script() is still the last one loaded.
    bool isTextPending() const { return pendingText_.has_value() || !pendingChanges_.empty(); }
    // The whole text of the last load (script() is a chapter's excerpt of it while one is focused).
    const std::string& fullText() const { return fullText_; }
    void settle();
    void focus(std::optional<int> chapter);

    // Hand navigation.
    void seek(int tokenIndex);
    void browse(int tokenIndex);
    void jump(int tokenIndex);
    void returnFromBrowsing();
    void resumeFollowing();
    void restart();

    // Following the voice. start() never throws: its failures end in a failed phase.
    QCoro::Task<> start();
    // Returns at once; the engine stops on its own thread.
    void stop();

    // The speech model.
    QCoro::Task<> prepare();
    // True when the model is loaded (or already was); false when loading failed.
    QCoro::Task<bool> install(SpeechModel model);

    // The microphone.
    void refreshMicrophoneAccess();
    QCoro::Task<> requestMicrophoneAccess();
    void refreshInputs();
    void useInput(const std::optional<std::string>& deviceUID);

signals:
    void phaseChanged();
    void isStartingChanged();
    void scriptChanged();
    void isTextPendingChanged();
    void chapterChanged();
    void positionChanged();
    void cursorChanged();
    void isSpeakingChanged();
    void isBrowsingChanged();
    void browseOriginChanged();
    void displayLinesChanged();
    void downloadChanged();
    void microphoneChanged();
    void inputsChanged();
    void preferredInputChanged();
    void modelChanged();

private:
    // A weak handle on the session that the recogniser's and the tap's threads may hold.
    struct Handle;
    // A text parsed for following, off the main thread.
    struct Parsed;

    template <class T>
    void assign(T& field, T value, void (CuelineSession::*changed)());
    void setPhase(Phase phase);
    void setSpeaking(bool speaking);
    void settleSoon();
    void setPendingText(const std::string& text);
    // Makes the waiting changes in the waiting text.
    void foldChanges();
    void parseInBackground(const std::string& text);
    static QCoro::Task<> loadWhenParsed(std::shared_ptr<Handle> handle, std::uint64_t parse,
                                        QFuture<std::shared_ptr<Parsed>> parsed);
    void install(Parsed parsed);

    void handlePartial(const std::string& transcript, std::uint64_t run);
    // Whether an observation's place is shown; one held leaves the reader where they were.
    bool accepts(const std::vector<std::string>& words, const Alignment& alignment, int before);
    std::optional<Alignment> relock(const std::vector<std::string>& words);
    void startTicker();
    void addSpeechSink();
    static QCoro::Task<> runTicker(std::shared_ptr<Handle> handle, std::uint64_t ticker);
    static QCoro::Task<> runInstallation(std::shared_ptr<Handle> handle, std::optional<QFuture<bool>> previous,
                                         SpeechModel wanted, std::shared_ptr<QPromise<bool>> result);
    static QCoro::Task<bool> installSteps(std::shared_ptr<Handle> handle, SpeechModel wanted);
    void startDownloadWatcher(SpeechModel wanted);
    void stopDownloadWatcher();
    static QCoro::Task<> runDownloadWatcher(std::shared_ptr<Handle> handle, std::uint64_t watcher,
                                            std::filesystem::path folder, std::int64_t expected);
    // The installation left the phase to a following run; it shows once the run ends.
    void finishInstallation(Phase outcome);

    Services services_;
    AudioTap& tap_;
    std::shared_ptr<Handle> handle_;

    Phase phase_;
    bool isStarting_ = false;
    Script script_;
    std::optional<ChapterFocus> chapter_;
    std::string fullText_;
    std::optional<std::string> pendingText_;
    // Edits of the newest text (pendingText_, or fullText_ when none waits), in order.
    std::vector<TextChange> pendingChanges_;
    QTimer pendingLoad_;
    // Parses on the worker are told apart by number: each load makes the one in flight stale.
    std::uint64_t parse_ = 0;
    std::optional<int> focusedChapter_;
    double position_ = 0;
    int cursor_ = -1;
    bool isSpeaking_ = false;
    bool isBrowsing_ = false;
    std::optional<int> browseOrigin_;
    std::vector<PromptLine> displayLines_;
    std::optional<ModelDownloadProgress> download_;
    MicrophoneAccess microphone_;
    std::vector<AudioInput> inputs_;
    std::optional<std::string> preferredInput_;
    SpeechModel model_;
    VoiceAligner aligner_;
    ScrollModel scroll_;
    std::shared_ptr<SpeechEngine> engine_;
    TranscriptTail tail_{12};
    std::optional<double> lastMatchTime_;
    // When the cursor was last placed: by a start, an accepted transcript or the user's hand.
    std::optional<double> lastPlacedAt_;
    // A place far ahead that the words heard so far fit, until a later word confirms it.
    std::optional<int> leap_;
    // Following runs and ticker and watcher tasks are told apart by number; a task or a partial
    // transcript of an earlier one finds its number stale and ends.
    std::uint64_t run_ = 0;
    std::uint64_t ticker_ = 0;
    std::uint64_t watcher_ = 0;
    std::optional<QFuture<bool>> load_;
    // The failure of an installation that ended while following ran.
    std::optional<std::string> failureAfterRun_;
    AudioDeviceMonitor deviceMonitor_;
};

}  // namespace quillaro
