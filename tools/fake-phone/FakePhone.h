#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "quillaro/link/ClockOffset.h"
#include "quillaro/link/LinkMessage.h"
#include "quillaro/link/PhoneCommands.h"
#include "quillaro/link/PhoneTakeIndex.h"

namespace quillaro::fakephone {

// A phone camera as the link's phone-side rules describe it: every message from the computer is
// decided by PhoneCommands over a simulated camera and carried out here, with the take files
// written to the state folder and kept in a PhoneTakeIndex there ("index.json").
class FakePhone {
public:
    struct Options {
        std::filesystem::path folder;
        std::int64_t takeSize = 3 * 1024 * 1024 + 123;  // bytes of each take file
        bool keepsSentCopies = false;
        std::optional<std::filesystem::path> movie;  // each take file a copy of it, when given
    };

    // `clock` is the phone's link clock, `wallClock` the dates of its takes.
    FakePhone(Options options, std::function<double()> clock, std::function<Date()> wallClock);

    // What the phone reports once the hellos are exchanged: capabilities, settings and a status.
    std::vector<LinkMessage> reports() const;
    // The answers to one message from the computer, in the order they are sent. Chunk requests
    // are handed to the chunk server instead.
    std::vector<LinkMessage> receive(const LinkMessage& message);
    void serveChunksWith(std::function<void(const ChunkRequest&)> serve) { serveChunks_ = std::move(serve); }
    // A take started and stopped on the phone itself, offered at once.
    std::vector<LinkMessage> recordOnPhone();
    // The camera screen closes: a running take ends, and the computer is told.
    std::vector<LinkMessage> closeCamera();
    // The next take finished is offered with a digest that is not its file's.
    void offerWrongDigest() { wrongDigest_ = true; }

    const PhoneTakeIndex& index() const { return index_; }
    const PhoneCameraSnapshot& camera() const { return camera_; }
    std::filesystem::path fileOf(const Uuid& take) const;
    // The take's file when it is there; safe on any thread.
    std::optional<std::filesystem::path> existingFileOf(const Uuid& take) const;

    static CameraCapabilities capabilities();
    static CameraSettings defaultSettings();

private:
    std::vector<LinkMessage> carryOut(const PhoneCommand& command);
    std::vector<LinkMessage> finishTake(bool startedOnPhone);
    void save() const;

    Options options_;
    std::function<double()> clock_;
    std::function<Date()> wallClock_;
    PhoneCameraSnapshot camera_;
    MacClockGuess macClock_{16};
    PhoneTakeIndex index_;
    std::function<void(const ChunkRequest&)> serveChunks_;
    bool wrongDigest_ = false;
};

}  // namespace quillaro::fakephone
