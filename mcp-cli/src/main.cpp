// quillaro-mcp: the program an AI assistant starts to reach the script library. It reads the
// sharing switches once, offers the script tools only when sharing is on (the writing tools only
// when writing is allowed too), and serves the protocol on its standard streams until its input
// ends. Assistants start it without arguments; --help and --version are for a person trying it.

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

int main(int argc, char** argv) {
    using namespace quillaro;
    // A client that goes away closes the pipe: the next answer fails to write and the program
    // ends, rather than being killed by the signal.
    std::signal(SIGPIPE, SIG_IGN);

    // quillaro-mcp is not the application, so it has no bundle identifier of its own.
    const auto defaults = Preferences::defaults(Preferences::bundleID, std::nullopt);
    const ScriptLibrary library = ScriptLibrary::standard();
    const std::string settingsFile = defaults->path().string();

    if (argc > 1) {
        const std::string_view argument = argv[1];
        if (argc == 2 && argument == "--help") {
            std::cout << mcptext::usage(settingsFile, library.root().string());
            return 0;
        }
        if (argc == 2 && argument == "--version") {
            std::cout << "quillaro-mcp " << QUILLARO_VERSION << "\n";
            return 0;
        }
        const std::string_view refused = argument == "--help" || argument == "--version" ? argv[2] : argument;
        std::cerr << mcptext::unknownArgument(refused) << mcptext::usage(settingsFile, library.root().string());
        return 2;
    }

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
        const std::string message = mcptext::notSharing(settingsFile);
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
    }

    Transport::run(Server("quillaro", std::move(tools)));
    return 0;
}
