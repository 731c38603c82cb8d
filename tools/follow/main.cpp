// quillaro-follow: follows a sound file through the speech-following chain and prints the
// session's state as JSON lines, to see why following lost its place on a recording.

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

#include "FollowError.h"
#include "FollowRun.h"
#include "quillaro/core/RawValue.h"
#include "quillaro/core/Script.h"
#include "quillaro/core/Text.h"
#include "quillaro/platform/Files.h"

namespace {

constexpr const char* usage =
    "usage: quillaro-follow [--fast] [--model lowLatency|balanced|accurate] <script.txt> <sound.wav>";

// The script's text; a script without a word to follow is refused before anything starts, since
// the cursor could never leave its place before the first word.
std::string readScript(const std::string& path) {
    const std::optional<std::string> text = quillaro::files::read(path);
    if (!text) {
        throw quillaro::follow::FollowError("Cannot read the script " + path);
    }
    if (quillaro::text::trimmingWhitespace(*text).empty()) {
        throw quillaro::follow::FollowError("The script " + path + " is empty");
    }
    // Text made only of headings passes the check above and yields no tokens, so it gets a message
    // that tells the user why.
    if (quillaro::Script(*text).tokens().empty()) {
        throw quillaro::follow::FollowError("The script " + path +
                                            " has no words to follow: headings (lines starting with \"# \") are "
                                            "not read aloud");
    }
    return *text;
}

// For a command line that can't be used: the exit status is 2, while a run that fails gives 1.
int refuse(const std::string& message) {
    std::cerr << "quillaro-follow: " << message << "\n" << usage << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillaro;
    // Has to exist before followSound(), which posts partials to the application object and runs
    // its event loop on this thread.
    QCoreApplication app(argc, argv);
    follow::FollowOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << usage << "\n";
            return 0;
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--model") {
            // Checked before argv[++i], which would otherwise step onto the null that ends argv.
            if (i + 1 == argc) {
                return refuse("--model needs a speech model: lowLatency, balanced or accurate");
            }
            // Takes the next argument whatever it looks like, so in "--model --fast" the second
            // word is looked up as a model name.
            const auto model = fromRawValue<SpeechModel>(argv[++i]);
            if (!model) {
                return refuse(std::string("no speech model is called ") + argv[i]);
            }
            options.model = *model;
        } else if (arg.starts_with("--")) {
            return refuse("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::cerr << usage << "\n";
        return 2;
    }
    // The script is read first, so its errors come up before the sound file is opened.
    try {
        const auto script = readScript(files[0]);
        follow::followSound(script, std::make_unique<follow::SoundFileReader>(files[1]), options,
                            [](const follow::FollowRecord& r) {
                                // Ordered, so time stays the first key on the line; the plain json
                                // type would sort the keys.
                                nlohmann::ordered_json line{{"time", r.time}};
                                // The record also carries the cursor state here, but a partial's
                                // line shows just time and text.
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
        // Pushes out the records printed so far, so they come before the error when both streams
        // reach one terminal.
        std::cout.flush();
        std::cerr << "quillaro-follow: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
