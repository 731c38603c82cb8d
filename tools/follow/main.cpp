// quillaro-follow: follows a sound file through the speech-following chain and prints the
// session's state as JSON lines, to see why following lost its place on a recording.

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FollowError.h"
#include "FollowRun.h"
#include "quillaro/core/RawValue.h"

namespace {

constexpr const char* usage =
    "usage: quillaro-follow [--fast] [--model lowLatency|balanced|accurate] <script.txt> <sound.wav>";

std::string readScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        throw quillaro::follow::FollowError("Cannot read the script " + path);
    }
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillaro;
    QCoreApplication app(argc, argv);
    follow::FollowOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--model" && i + 1 < argc) {
            const auto model = fromRawValue<SpeechModel>(argv[++i]);
            if (!model) {
                std::cerr << "quillaro-follow: no speech model is called " << argv[i] << "\n";
                return 2;
            }
            options.model = *model;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::cerr << usage << "\n";
        return 2;
    }
    try {
        const auto script = readScript(files[0]);
        auto sound = std::make_shared<const follow::SoundFile>(follow::SoundFile::read(files[1]));
        follow::followSound(script, sound, options, [](const follow::FollowRecord& r) {
            nlohmann::ordered_json line{{"time", r.time}};
            if (r.partial) {
                line["partial"] = *r.partial;
            } else {
                line["cursor"] = r.cursor;
                line["position"] = r.position;
                line["speaking"] = r.speaking;
            }
            std::cout << line.dump() << '\n';
        });
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "quillaro-follow: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
