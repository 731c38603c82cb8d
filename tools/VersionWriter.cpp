// quillaro-version-writer VERSIONS-ROOT SCRIPT NAME COUNT [CLOCK-MILLIS]
//
// Waits for one line on standard input, then saves COUNT versions of SCRIPT labelled
// "NAME 0", "NAME 1", … (text "NAME i of COUNT"), listing the history after each, and prints
// "done". With CLOCK-MILLIS its clock stands still at that time, so that two writers started
// together keep meeting in the same millisecond.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "quillaro/library/VersionStore.h"

int main(int argc, char** argv) {
    using namespace quillaro;
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: quillaro-version-writer VERSIONS-ROOT SCRIPT NAME COUNT [CLOCK-MILLIS]\n";
        return 2;
    }
    const std::string name = argv[3];
    const int count = std::atoi(argv[4]);
    VersionStore store{argv[1]};
    if (argc == 6) {
        const auto millis = std::chrono::milliseconds(std::atoll(argv[5]));
        store.clock = std::make_shared<ManualClock>(Date(millis));
    }
    std::string go;
    std::getline(std::cin, go);
    try {
        for (int i = 0; i < count; ++i) {
            const auto label = name + " " + std::to_string(i);
            if (!store.snapshot(label + " of " + std::to_string(count), argv[2], label)) return 1;
            store.versions(argv[2]);
        }
    } catch (const std::exception& e) {
        std::cerr << "quillaro-version-writer: " << e.what() << "\n";
        return 1;
    }
    std::cout << "done" << std::endl;
    return 0;
}
