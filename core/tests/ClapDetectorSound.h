#pragma once

// Real sound for the clap detector tests: noise bursts, thumps and long noise made with sox,
// speech made with espeak-ng, over a faint pink-noise floor like a quiet room. The tools are
// required (scripts/deps/sound-tools.txt); a missing tool fails the test.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillaro::testsound {

inline std::filesystem::path scratchFolder(const std::string& name) {
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    std::filesystem::path root = scratch && *scratch ? scratch : QUILLARO_BINARY_DIR "/test-scratch";
    auto folder = root / ("sound-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string quoted(const std::filesystem::path& p) {
    const std::string s = p.string();
    if (s.find('\'') != std::string::npos) throw std::runtime_error("unexpected quote in " + s);
    return "'" + s + "'";
}

inline void run(const std::string& command) {
    const int status = std::system((command + " 2>&1").c_str());
    if (status != 0) {
        throw std::runtime_error("command failed (" + std::to_string(status) + "): " + command);
    }
}

// Mono 16-bit PCM WAV, as the fixtures are written.
struct Wav {
    int rate = 0;
    std::vector<float> samples;
};

inline Wav readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    auto u16 = [&](std::size_t at) { return std::uint32_t(b.at(at)) | std::uint32_t(b.at(at + 1)) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        throw std::runtime_error("not a WAV file: " + path.string());
    }
    Wav wav;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            const auto tag = u16(body);
            if ((tag != 1 && tag != 0xFFFE) || u16(body + 2) != 1 || u16(body + 14) != 16) {
                throw std::runtime_error("expected mono 16-bit PCM: " + path.string());
            }
            wav.rate = static_cast<int>(u32(body + 4));
            format = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!format || body + size > b.size()) throw std::runtime_error("bad WAV data: " + path.string());
            wav.samples.reserve(size / 2);
            for (std::size_t k = body; k + 1 < body + size; k += 2) {
                wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(k))) / 32768.0f);
            }
            return wav;
        }
        at = body + size + (size & 1);
    }
    throw std::runtime_error("no sample data: " + path.string());
}

// A recording built piece by piece; burst and clap positions are exact sample offsets.
class Take {
public:
    Take(std::string name, int rate) : folder_(scratchFolder(name)), rate_(rate) {}

    int samples(double seconds) const { return static_cast<int>(std::lround(seconds * rate_)); }

    Take& silence(double seconds) {
        return piece("-n", "trim 0 " + std::to_string(samples(seconds)) + "s", samples(seconds));
    }
    // A hand clap: 20 ms of white noise, dying away over its last 15 ms.
    Take& clap() {
        claps_.push_back(static_cast<double>(length_) / rate_);
        return piece("-n", "synth 0.02 whitenoise vol 0.5 fade h 0 0.02 0.015", samples(0.02));
    }
    // A knock on the desk: loud and sudden, but without a clap's brightness.
    Take& thump() {
        return piece("-n", "synth 0.02 whitenoise lowpass 150 lowpass 150 norm -3 fade h 0 0.02 0.015",
                     samples(0.02));
    }
    // Noise that starts as suddenly as a clap but stays loud, as a vowel does.
    Take& longNoise(double seconds) {
        return piece("-n", "synth " + std::to_string(seconds) + " whitenoise vol 0.3", samples(seconds));
    }
    Take& speech(const std::string& text) {
        const auto voice = folder_ / ("voice" + std::to_string(pieces_.size()) + ".wav");
        run("espeak-ng -w " + quoted(voice) + " '" + text + "'");
        const auto converted = next();
        run("sox -D " + quoted(voice) + " -r " + std::to_string(rate_) + " -c 1 -b 16 " + quoted(converted));
        length_ += static_cast<int>(readWav(converted).samples.size());
        return *this;
    }

    // Start times of the claps, in seconds from the start of the take.
    const std::vector<double>& clapTimes() const { return claps_; }

    // Everything so far over the noise floor, read back from the written file.
    Wav render() {
        const auto track = folder_ / "track.wav";
        std::string concat = "sox";
        for (const auto& p : pieces_) concat += " " + quoted(p);
        run(concat + " " + quoted(track));
        const auto floor = folder_ / "floor.wav";
        run("sox -R -r " + std::to_string(rate_) + " -c 1 -n -b 16 " + quoted(floor) + " synth " +
            std::to_string(length_) + "s pinknoise vol 0.003");
        const auto take = folder_ / "take.wav";
        run("sox -m -v 1 " + quoted(track) + " -v 1 " + quoted(floor) + " " + quoted(take));
        Wav wav = readWav(take);
        if (wav.rate != rate_ || static_cast<int>(wav.samples.size()) != length_) {
            throw std::runtime_error("the take came out with another rate or length");
        }
        return wav;
    }

    ~Take() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path next() { return pieces_.emplace_back(folder_ / ("p" + std::to_string(pieces_.size()) + ".wav")); }

    Take& piece(const std::string& input, const std::string& effects, int length) {
        const auto out = next();
        // The null input takes the rate too, so nothing is resampled on the way out.
        run("sox -R -r " + std::to_string(rate_) + " -c 1 " + input + " -b 16 " + quoted(out) + " " + effects);
        length_ += length;
        return *this;
    }

    std::filesystem::path folder_;
    int rate_;
    int length_ = 0;
    std::vector<std::filesystem::path> pieces_;
    std::vector<double> claps_;
};

}  // namespace quillaro::testsound
