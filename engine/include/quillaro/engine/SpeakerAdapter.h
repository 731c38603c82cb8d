#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "quillaro/engine/SpeakerAdaptation.h"

namespace quillaro {

// The recogniser's adaptation to whoever reads into a microphone. The speech it heard and placed
// in the script is gathered; once there is enough, a transform of the acoustic model is solved
// from it on a thread of its own, kept per microphone in the store folder, and handed back to be
// heard with, as it is the next time that microphone is used. Not thread-safe: the recogniser's
// thread calls it.
class SpeakerAdapter {
public:
    // Seconds of placed speech before the first transform; each later one waits for twice as
    // much, and solves from all of it (up to `keptSeconds`, the latest). After 30 seconds, a
    // reading of 40 was never adapted; a second reading adapted from the first is heard with a
    // tenth fewer wrong words (bench/FollowAccuracyBench).
    static constexpr double firstSeconds = 20;
    static constexpr double keptSeconds = 240;

    explicit SpeakerAdapter(std::filesystem::path store);
    // Ends the solving of a transform, if any, without waiting for it.
    ~SpeakerAdapter();
    SpeakerAdapter(const SpeakerAdapter&) = delete;
    SpeakerAdapter& operator=(const SpeakerAdapter&) = delete;

    // $XDG_DATA_HOME/Quillaro/Speaker Adaptation.
    static std::optional<std::filesystem::path> defaultStore();

    // The acoustic folder the transforms are for.
    void useModel(std::filesystem::path acoustic);
    // The microphone the sound comes from, by its input's identifier. Another microphone's
    // speech is not mixed with this one's.
    void useMicrophone(const std::string& key);
    // Where the microphone's transform is kept.
    std::filesystem::path transformOf(const std::string& key) const;

    // One utterance heard and placed, with the phones of every pronunciation it names.
    void heard(LabelledUtterance utterance, const std::vector<std::pair<std::string, std::string>>& dictionary);

    // The transform to hear with from now on, when it changed: the microphone's stored one after
    // a change of microphone (one that changes nothing when it has none), or a newly solved one.
    std::optional<std::filesystem::path> takeTransform();

    // Waits for a transform being solved, so it is kept and taken up next; the recogniser's stop
    // calls it, off the main thread.
    void settle();

private:
    struct Job {
        std::string key;
        std::atomic<bool> done{false};
        std::atomic<bool> cancelled{false};
        bool solved = false;
        std::thread thread;
    };
    void startJob();
    void finishJob();
    std::filesystem::path identity() const;

    std::filesystem::path store_;
    std::filesystem::path acoustic_;
    std::string key_;
    bool changed_ = false;
    // Whether the transform last handed out changes the model.
    bool adapted_ = false;
    std::vector<LabelledUtterance> utterances_;
    std::map<std::string, std::string> dictionary_;
    // Seconds of the speech kept, and of all heard on this microphone.
    double seconds_ = 0;
    double heardSeconds_ = 0;
    double nextSeconds_ = firstSeconds;
    std::unique_ptr<Job> job_;
    std::optional<std::filesystem::path> ready_;
};

}  // namespace quillaro
