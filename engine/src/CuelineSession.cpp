/*
 * Keeps a prompter's script, reading place and scroll position in step with a text that may still
 * be changing. New texts and edits wait until a timer or settle() turns them into a Parsed, which
 * install() swaps in on the main thread; long texts are parsed on a worker first. Methods that
 * take a token index settle first, so the index counts in the newest text. Two counters, parse_
 * and run_, let late results of an older parse or run be recognised and dropped.
 */
#include "quillaro/engine/CuelineSession.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

#include "CuelineSessionHandle.h"
#include "quillaro/engine/AudioInputCatalog.h"
#include "quillaro/engine/MicrophonePermission.h"
#include "quillaro/engine/SpeechModelStore.h"

namespace quillaro {

using namespace session_phase;

CuelineSession::Services CuelineSession::Services::real() {
    return Services{
        .makeEngine = [](SpeechModel model) { return std::make_shared<SpeechEngine>(model); },
        .microphoneAccess = MicrophonePermission::current,
        .requestMicrophoneAccess = MicrophonePermission::request,
        .availableInputs = AudioInputCatalog::available,
        .modelsDirectory = ModelStore::modelsDirectory,
        .folderSize = ModelStore::size,
        .timeline = Timeline::system(),
    };
}

AlignerConfig CuelineSession::alignerTuning() {
    // accepts() reads two of these as well: places 0 to 6 count as near the start with a
    // tailLength of 8, and forwardPenalty is added back for each token skipped, 0.2 for a place 50
    // tokens ahead.
    return AlignerConfig{.tailLength = 8,
                         .lookBehind = 8,
                         .lookAhead = 45,
                         .acceptScore = 0.5,
                         .fuzzyFloor = 0.72,
                         .recencyDecay = 0.82,
                         .backwardPenalty = 0.015,
                         .forwardPenalty = 0.004};
}

ScrollConfig CuelineSession::scrollTuning() {
    return ScrollConfig{.defaultRate = 2.6,
                        .minRate = 0.8,
                        .maxRate = 6.5,
                        .rateSmoothing = 0.25,
                        .convergence = 5.0,
                        .maxLead = 3.0,
                        .holdAfterSilence = 0.6,
                        .predictionGain = 0.85,
                        .backStepThreshold = 8.0,
                        .backStepDelay = 0.8};
}

// script_ and services_ are read by later initialisers, so they must stay declared before the
// members built from them. The device callback holds the handle, not the session, and so does
// nothing once the session is gone.
CuelineSession::CuelineSession(Script script, SpeechModel model, AudioTap& tap, Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      tap_(tap),
      handle_(std::make_shared<Handle>(Handle{this})),
      script_(std::move(script)),
      fullText_(script_.text()),
      microphone_(services_.microphoneAccess()),
      model_(model),
      aligner_(script_, alignerTuning()),
      scroll_(scrollTuning()) {
    pendingLoad_.setSingleShot(true);
    pendingLoad_.setInterval(settleDelay);
    connect(&pendingLoad_, &QTimer::timeout, this, &CuelineSession::settleSoon);
    deviceMonitor_.start([handle = handle_] {
        if (handle->session != nullptr) {
            handle->session->refreshInputs();
        }
    });
}

CuelineSession::~CuelineSession() {
    // Cleared first: queued calls and suspended coroutines share the handle and check it before
    // touching the session.
    handle_->session = nullptr;
    deviceMonitor_.stop();
    // The tap outlives the session: it must not keep feeding an engine nobody follows.
    tap_.removeSink(sinkName);
    if (engine_) {
        engine_->stop();
    }
}

void CuelineSession::setPhase(Phase phase) {
    assign(phase_, std::move(phase), &CuelineSession::phaseChanged);
}

void CuelineSession::setSpeaking(bool speaking) {
    assign(isSpeaking_, speaking, &CuelineSession::isSpeakingChanged);
    // The scroll is told every time, while the signal is emitted only on a change.
    scroll_.setSpeaking(speaking);
}

void CuelineSession::setDisplayLines(std::vector<PromptLine> lines) {
    assign(displayLines_, std::move(lines), &CuelineSession::displayLinesChanged);
}

// All that is derived from one text. Building it touches no session, so it can be done on a worker
// thread.
struct CuelineSession::Parsed {
    std::string text;
    std::optional<ChapterFocus> chapter;
    Script script;
    VoiceAligner aligner;

    static Parsed of(std::string text, std::optional<int> focusedChapter) {
        std::string followed = text;
        std::optional<ChapterFocus> chapter;
        if (focusedChapter) {
            // If no excerpt can be made for the chapter, the whole text is followed and chapter
            // stays empty.
            if (auto excerpt = ChapterExcerpt::make(text, *focusedChapter)) {
                chapter = std::move(excerpt->focus);
                followed = std::move(excerpt->text);
            }
        }
        Script script(std::move(followed));
        VoiceAligner aligner(script, alignerTuning());
        return Parsed{std::move(text), std::move(chapter), std::move(script), std::move(aligner)};
    }
};

void CuelineSession::load(const std::string& text) { install(Parsed::of(text, focusedChapter_)); }

void CuelineSession::install(Parsed parsed) {
    // Makes any parse still running on a worker outdated.
    ++parse_;
    pendingLoad_.stop();
    const bool wasPending = isTextPending();
    pendingText_.reset();
    pendingChanges_.clear();
    fullText_ = std::move(parsed.text);
    assign(chapter_, std::move(parsed.chapter), &CuelineSession::chapterChanged);
    // stop() reaches settle() through resumeFollowing(). The waiting text must be cleared by now,
    // or that call would start another load inside this one. It also ends the run before the
    // script changes, so no older transcript is matched against the new one.
    stop();
    // Compared before the new script is moved in.
    const bool changed = parsed.script.text() != script_.text();
    script_ = std::move(parsed.script);
    if (changed) {
        emit scriptChanged();
    }
    aligner_ = std::move(parsed.aligner);
    leap_.reset();
    scroll_.reset();
    assign(position_, 0.0, &CuelineSession::positionChanged);
    assign(cursor_, -1, &CuelineSession::cursorChanged);
    // Emitted last, so listeners find the new script and the reset cursor in place.
    if (wasPending) {
        emit isTextPendingChanged();
    }
}

void CuelineSession::loadSoon(const std::string& text) {
    // A parse already running is outdated from this moment, not only when the timer fires. Each
    // further call restarts the timer, so the load waits for a pause.
    ++parse_;
    setPendingText(text);
    pendingLoad_.start();
}

void CuelineSession::editSoon(const TextChange& change) {
    ++parse_;
    const bool wasPending = isTextPending();
    // Only noted here; the text is copied and changed once, in foldChanges(), however many edits
    // arrive.
    pendingChanges_.push_back(change);
    if (!wasPending) {
        emit isTextPendingChanged();
    }
    pendingLoad_.start();
}

void CuelineSession::foldChanges() {
    if (pendingChanges_.empty()) {
        return;
    }
    if (!pendingText_) {
        // Edits refer to the full text. script_ may hold just the focused chapter.
        pendingText_ = fullText_;
    }
    // In order of arrival, as each change applies to the result of the one before.
    for (const TextChange& change : pendingChanges_) {
        change.apply(*pendingText_);
    }
    pendingChanges_.clear();
}

void CuelineSession::loadInBackground(const std::string& text) {
    pendingLoad_.stop();
    if (text.size() <= loadedAtOnceLimit) {
        load(text);
        return;
    }
    setPendingText(text);
    parseInBackground(text);
}

void CuelineSession::setPendingText(const std::string& text) {
    const bool wasPending = isTextPending();
    pendingText_ = text;
    // Earlier edits were meant for the text this one replaces.
    pendingChanges_.clear();
    if (!wasPending) {
        emit isTextPendingChanged();
    }
}

void CuelineSession::settleSoon() {
    foldChanges();
    if (pendingText_ && pendingText_->size() > loadedAtOnceLimit) {
        // pendingText_ stays set while the worker parses, so a settle() in the meantime loads it
        // at once and the worker's result is dropped.
        parseInBackground(*pendingText_);
    } else {
        settle();
    }
}

void CuelineSession::parseInBackground(const std::string& text) {
    // The worker's call is made here rather than in the coroutine, where GCC 12 frees the
    // lambda's captured text twice.
    loadWhenParsed(handle_, ++parse_, QtConcurrent::run([text, focus = focusedChapter_] {
                       // Text and focus are captured by value, so the worker never reads the
                       // session.
                       return std::make_shared<Parsed>(Parsed::of(text, focus));
                   }));
}

// The handle is a parameter by value, so the coroutine keeps it alive even when the session is
// destroyed during the wait.
QCoro::Task<> CuelineSession::loadWhenParsed(std::shared_ptr<Handle> handle, std::uint64_t parse,
                                             QFuture<std::shared_ptr<Parsed>> parsed) {
    // Shared, so that the parse is not copied on the main thread.
    const std::shared_ptr<Parsed> result = co_await parsed;
    // Another load, a newer text or a new focus came first.
    if (handle->session == nullptr || handle->session->parse_ != parse) {
        co_return;
    }
    handle->session->install(std::move(*result));
}

void CuelineSession::settle() {
    foldChanges();
    if (!pendingText_) {
        return;
    }
    // Moving the string out leaves pendingText_ engaged; install() clears it and reports the end
    // of the wait.
    const std::string text = std::move(*pendingText_);
    load(text);
}

void CuelineSession::focus(std::optional<int> chapter) {
    // A chapter that was asked for but not found leaves chapter_ empty, so asking for it again
    // does load again.
    const bool same = (!chapter && !focusedChapter_) || (chapter && chapter == focusedChapter_ && chapter_);
    if (same) {
        settle();
        return;
    }
    // Set before load(), which reads it.
    focusedChapter_ = chapter;
    // One load for a waiting text and the new focus together.
    foldChanges();
    load(pendingText_ ? std::string(*pendingText_) : std::string(fullText_));
}

void CuelineSession::seek(int tokenIndex) {
    settle();
    aligner_.seek(tokenIndex);
    leap_.reset();
    // The cursor is read back from the aligner, so the two agree. It is -1 before the first token,
    // where the engine and the scroll are given 0.
    assign(cursor_, aligner_.cursor(), &CuelineSession::cursorChanged);
    if (engine_) {
        engine_->setCursor(std::max(cursor_, 0));
    }
    // accepts() and relock() measure from this time how long the reader has gone without being
    // placed.
    lastPlacedAt_ = services_.timeline->uptime();
    scroll_.jump(std::max(cursor_, 0), *lastPlacedAt_);
    assign(position_, scroll_.position(), &CuelineSession::positionChanged);
}

void CuelineSession::browse(int tokenIndex) {
    settle();
    // Noted before seek() moves the cursor, and only for the first step: browsing from 10 to 50
    // and then 80 still returns to 10.
    if (!isBrowsing_) {
        assign(browseOrigin_, std::optional<int>(cursor_), &CuelineSession::browseOriginChanged);
    }
    setSpeaking(false);
    lastMatchTime_.reset();
    seek(tokenIndex);
    assign(isBrowsing_, true, &CuelineSession::isBrowsingChanged);
}

void CuelineSession::jump(int tokenIndex) {
    seek(tokenIndex);
    resumeFollowing();
}

void CuelineSession::returnFromBrowsing() {
    // A waiting text loaded here also ends the browsing, so the old origin is gone and no seek
    // follows in the new script.
    settle();
    if (!browseOrigin_) {
        return;
    }
    seek(*browseOrigin_);
    resumeFollowing();
}

void CuelineSession::resumeFollowing() {
    settle();
    assign(isBrowsing_, false, &CuelineSession::isBrowsingChanged);
    assign(browseOrigin_, std::optional<int>(), &CuelineSession::browseOriginChanged);
}

void CuelineSession::restart() {
    settle();
    // The run goes on; only the place and the browsing are reset.
    resumeFollowing();
    aligner_.reset();
    leap_.reset();
    scroll_.reset();
    assign(cursor_, -1, &CuelineSession::cursorChanged);
    assign(position_, 0.0, &CuelineSession::positionChanged);
    lastMatchTime_.reset();
    lastPlacedAt_ = services_.timeline->uptime();
}

void CuelineSession::stop() {
    // The ticker coroutine sees the new number at its next tick and ends.
    ++ticker_;
    ++run_;  // partial transcripts still on their way belong to the run that ended
    tap_.removeSink(sinkName);
    if (engine_) {
        // Not awaited: the engine stops on its own thread and stays loaded for the next start.
        engine_->stop();
    }
    setSpeaking(false);
    resumeFollowing();
    // Other phases stay as they are, so a failure shown earlier survives a stop. A failure noted
    // during the run is shown now and cleared by the exchange, so it is reported once.
    if (holds<Running>(phase_)) {
        auto failure = std::exchange(failureAfterRun_, std::nullopt);
        setPhase(failure ? Phase(Failed{*failure}) : Phase(Ready{}));
    }
}

}  // namespace quillaro
