#pragma once

// Sentences read aloud by espeak-ng for the speech benchmarks, as mono samples (48 kHz unless asked).

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillaro::bench {

inline std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> chunk{};
    while (pipe && std::fgets(chunk.data(), chunk.size(), pipe)) {
        out += chunk.data();
    }
    if (pipe) {
        ::pclose(pipe);
    }
    return out;
}

// The sentence spoken at the rate, through files beginning with `stem`. Converted without
// dither, so the same sentence is the same sound on every run.
inline std::vector<float> spokenSentence(const std::string& sentence, const std::filesystem::path& stem,
                                         int wordsPerMinute, const std::string& voice = "en-us",
                                         int sampleRate = 48000) {
    const std::string base = stem.string();
    std::ofstream(base + ".txt") << sentence;
    run("espeak-ng -v " + voice + " -s " + std::to_string(wordsPerMinute) + " -w '" + base + "-voice.wav' -f '" +
        base + ".txt'");
    run("sox -D '" + base + "-voice.wav' -r " + std::to_string(sampleRate) + " -c 1 -t raw -e floating-point -b 32 '" + base + ".f32'");
    std::ifstream in(base + ".f32", std::ios::binary);
    std::vector<float> samples;
    for (float x = 0; in.read(reinterpret_cast<char*>(&x), sizeof x);) {
        samples.push_back(x);
    }
    return samples;
}

}  // namespace quillaro::bench
