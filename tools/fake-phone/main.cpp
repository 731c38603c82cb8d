// quillaro-fake-phone: a phone camera on loopback for tests. It prints "pairing PORT",
// "paired PORT" and "code NNNNNN" as they happen, takes the commands of InputCommand on standard
// input, one a line, and exits when its standard input ends.

#include <iostream>
#include <cerrno>
#include <cstdlib>

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include "FakePhone.h"
#include "PhoneServer.h"
#include "ProgramOptions.h"
#include "quillaro/link/LinkClock.h"

using namespace quillaro;
using namespace quillaro::fakephone;

namespace {

void say(const std::string& line) { std::cout << line << std::endl; }

QCoro::Task<> startServing(PhoneServer& server) {
    try {
        co_await server.start();
    } catch (const std::exception& e) {
        std::cerr << "quillaro-fake-phone: " << e.what() << std::endl;
        QCoreApplication::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProgramOptions options;
    try {
        // The tests' namespace runner marks the namespace it made.
        options = ProgramOptions::parse(std::vector<std::string>(argv + 1, argv + argc),
                                        std::getenv("QUILLARO_IN_NAMESPACE") != nullptr);
    } catch (const Error& e) {
        std::cerr << "quillaro-fake-phone: " << e.what() << std::endl;
        std::cerr << ProgramOptions::usage;
        return 2;
    }
    if (options.wantsHelp) {
        std::cout << ProgramOptions::usage;
        return 0;
    }
    QTemporaryDir temporary;
    const std::filesystem::path folder = options.state ? *options.state : std::filesystem::path(temporary.path().toStdString());
    std::filesystem::create_directories(folder);

    FakePhone phone({folder, options.takeSize, options.keepsSentCopies, options.takeMovie}, [] { return LinkClock::now(); },
                    [] { return std::chrono::system_clock::now(); });
    PhoneServer server(options, phone, say);

    // Standard input is read as it comes, between the network's events.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const auto n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return;
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.empty()) continue;
            if (const auto command = InputCommand::parse(line)) {
                server.command(*command);
            } else {
                std::cerr << "quillaro-fake-phone: unknown command: " << line << std::endl;
            }
        }
    });

    startServing(server);
    const int status = app.exec();
    server.stop();
    return status;
}
