#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quillaro/platform/Error.h"

namespace quillaro::fakephone {

// The fake phone's command line (its usage text, `usage`):
//   --help               print the usage and exit
//   --state DIR          keep take files, the take index and nothing else there (default: a
//                        temporary folder removed at exit)
//   --listen ADDRESS     listen there instead of 127.0.0.1; an address that is not loopback only
//                        inside a test's own network namespace
//   --advertise          publish the pairing service by DNS-SD, and the paired one once paired
//   --keyring PREFIX     keep the link identifier and paired peers in the keyring under PREFIX
//                        (default: in memory for this run); never the application's own prefix
//   --decline            refuse pairing (default: accept)
//   --name NAME          the phone's display name (default "Fake iPhone")
//   --take-size BYTES    size of each take file
//   --take-movie FILE    each take file a copy of this movie (its size, not --take-size)
//   --keep-sent          keep a take's file once the computer has it
//   --preview            send the live preview of a simulated camera to the computer it serves
//   --quarters           the simulated camera films four coloured quarters, still: red top left,
//                        green top right, blue bottom left, yellow bottom right
struct ProgramOptions {
    std::optional<std::filesystem::path> state;
    std::string listen = "127.0.0.1";
    bool advertise = false;
    std::optional<std::string> keyringPrefix;
    bool accepts = true;
    std::string name = "Fake iPhone";
    std::int64_t takeSize = 3 * 1024 * 1024 + 123;
    std::optional<std::filesystem::path> takeMovie;
    bool keepsSentCopies = false;
    bool sendsPreview = false;
    bool filmsQuarters = false;
    bool wantsHelp = false;

    // The options and the input commands, as --help prints them.
    static const char* const usage;

    // Throws Error with the text to print for an unknown option, a missing or bad value, the
    // application's own keyring prefix, or a listen address beyond loopback outside a namespace of
    // the tests' own (`inOwnNamespace`), where it would be reached from a real network.
    static ProgramOptions parse(const std::vector<std::string>& arguments, bool inOwnNamespace = false);
};

// One line on standard input.
struct InputCommand {
    struct Close {};        // "close": hang up the connections to the computer
    struct GoSilent {};     // "silent": answer nothing and send nothing more
    struct DropAfter {      // "drop N": hang up before the frame that would pass N more bytes (says "dropping N")
        std::int64_t bytes;
    };
    struct CloseCamera {};  // "close-camera"
    struct Record {};       // "record": film a take on the phone itself (says "recorded UUID")
    struct WrongDigest {};  // "wrong-digest": the next take is offered with a digest not its own
    struct Rotate {         // "rotate N": the preview's pictures turned N degrees from now on (says "rotated N")
        int degrees;
    };
    struct HoldFiles {};    // "hold-files": take files' pieces wait from now on, as on a slow network
    struct SendFiles {};    // "send-files": the pieces held go, and the next ones too
    struct ShortPiece {     // "short-piece N": the next piece at byte offset N goes one byte short (says "short piece N")
        std::int64_t offset;
    };
    struct Unasked {};      // "unasked": the next chunk request is answered first with every other piece of the file
    std::variant<Close, GoSilent, DropAfter, CloseCamera, Record, WrongDigest, Rotate, HoldFiles, SendFiles, ShortPiece,
                 Unasked>
        value;

    // None for a line that is no command.
    static std::optional<InputCommand> parse(const std::string& line);
};

}  // namespace quillaro::fakephone
