// quillaro-mcp: the program an AI assistant starts to reach the script library. It reads the
// sharing switches once, offers the script tools only when sharing is on (the writing tools only
// when writing is allowed too), and serves the protocol on its standard streams until its input
// ends. Assistants start it without arguments and any others are ignored; --help and --version
// are for a person trying it.

#include <csignal>
#include <iostream>
#include <string_view>
#include <unistd.h>

#include "quillaro/library/LibraryWriter.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionStore.h"
#include "quillaro/mcp/McpTexts.h"
#include "quillaro/mcp/Preferences.h"
#include "quillaro/mcp/ScriptTools.h"
#include "quillaro/mcp/Server.h"
#include "quillaro/mcp/Transport.h"
#include "quillaro/platform/Logger.h"

int main(int argc, char** argv) {
    using namespace quillaro;
    // A client that goes away closes the pipe: the next answer fails to write and the program
    // ends, rather than being killed by the signal.
    std::signal(SIGPIPE, SIG_IGN);

    // quillaro-mcp is not the application, so it has no bundle identifier of its own.
    const auto defaults = Preferences::defaults(Preferences::bundleID, std::nullopt);
    const ScriptLibrary library = ScriptLibrary::standard();

    // An assistant may pass arguments of its own: they are ignored, so it still gets a server.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            std::cout << mcptext::usage(defaults->path().string(), library.root().string());
            return 0;
        }
        if (argument == "--version") {
            std::cout << "quillaro-mcp " << QUILLARO_VERSION << "\n";
            return 0;
        }
    }
    // Standard error carries the one line below at most; the settings' own complaints stay out.
    Logger::setSink([](const Logger::Record&) {});

    const Preferences sharing(defaults.get());
    try {
        library.prepare();
    } catch (const std::exception&) {
        // Served anyway: each tool then reports its own failure.
    }
    // What a writer that was killed mid-change left behind goes before anything is read.
    LibraryWriter{library, VersionStore::alongside(library)}.removeStaleScratchFiles();

    std::vector<Tool> tools;
    if (sharing.isEnabled) {
        const VersionStore versions = VersionStore::alongside(library);
        tools = ScriptTools(library, versions).tools(sharing.allowsWrites);
    } else {
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, mcptext::notSharing.data(), mcptext::notSharing.size());
    }

    Transport::run(Server("quillaro", std::move(tools)));
    return 0;
}
