#pragma once

// A microphone in the tests' hands: it records from any input except the failing ones, and
// delivers a buffer when the test pushes one, as the capture thread would.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "quillaro/engine/AudioCapture.h"
#include "quillaro/engine/AudioError.h"

namespace quillaro::test {

class FakeAudioCapture final : public AudioCapture {
public:
    AudioFormat format(const std::optional<std::string>&) override { return {48000, 2}; }
    void start(const std::optional<std::string>& input, int frames, Deliver deliver) override {
        attempts.push_back(input);
        if (failing.count(input.value_or("")) > 0) {
            throw AudioError("The microphone could not be started");
        }
        EXPECT_FALSE(running) << "one stream at a time";
        running = true;
        startedOn = input;
        this->frames = frames;
        deliver_ = std::move(deliver);
        ++starts;
    }
    void stop() override {
        running = false;
        deliver_ = nullptr;
    }
    // Delivers one buffer of `length` frames, as the capture thread would.
    void push(std::int64_t length) {
        std::vector<float> samples(static_cast<std::size_t>(length) * 2, 0.25f);
        if (deliver_) {
            deliver_(CapturedAudio{{48000, 2}, length, samples.data()}, AudioTime{1.0, 0});
        }
    }

    bool running = false;
    int starts = 0;
    int frames = 0;
    std::optional<std::string> startedOn;
    std::vector<std::optional<std::string>> attempts;
    std::set<std::string> failing;  // "" is the default input

private:
    Deliver deliver_;
};

}  // namespace quillaro::test
