/*
 * Turns the command line into ProgramOptions and a line of standard input into an InputCommand.
 * The two parsers share count() for their numbers but fail differently: a bad option throws Error
 * with a text to print, while a bad command line only gives nullopt, so the caller can report it
 * and go on reading. Neither parser acts on what it reads.
 */
#include "ProgramOptions.h"

#include <arpa/inet.h>

#include <charconv>
#include <sstream>

#include "quillaro/platform/UserDefaults.h"

namespace quillaro::fakephone {
namespace {

// Accepts a whole non-negative decimal number and nothing else. Empty text and a value too large
// for 64 bits set `error`, "12k" stops with `end` short of the text's end, and "-1" parses but is
// refused by the last test. Zero passes.
std::optional<std::int64_t> count(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Whether the text is an IPv4 or IPv6 address; `loopback` tells whether it is one of this machine's
// own loopback addresses (127.0.0.0/8, ::1).
bool isAddress(const std::string& text, bool& loopback) {
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        loopback = (ntohl(v4.s_addr) >> 24) == 127;
        return true;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        loopback = IN6_IS_ADDR_LOOPBACK(&v6);
        return true;
    }
    return false;
}

}  // namespace

// The parsers never read this text, so a new option or command has to be added here as well as to
// its parser.
const char* const ProgramOptions::usage =
    "usage: quillaro-fake-phone [options]\n"
    "A phone camera for tests. It prints \"pairing PORT\", \"paired PORT\" and \"code NNNNNN\" as they\n"
    "happen, takes one command a line on standard input, and exits when its input ends.\n"
    "\n"
    "options:\n"
    "  --help               print this and exit\n"
    "  --state DIR          keep take files and the take index there (default: a temporary folder)\n"
    "  --listen ADDRESS     listen there instead of 127.0.0.1 (beyond loopback only in a test's own\n"
    "                       network namespace)\n"
    "  --advertise          publish the pairing service by DNS-SD, and the paired one once paired\n"
    "  --keyring PREFIX     keep the link identifier and paired peers in the keyring under PREFIX\n"
    "  --decline            refuse pairing\n"
    "  --name NAME          the phone's name (default \"Fake iPhone\")\n"
    "  --take-size BYTES    size of each take file\n"
    "  --take-movie FILE    each take file a copy of this movie\n"
    "  --keep-sent          keep a take's file once the computer has it\n"
    "  --preview            send the live preview of a simulated camera\n"
    "  --quarters           the simulated camera films four coloured quarters\n"
    "\n"
    "commands:\n"
    "  close                hang up the connections to the computer\n"
    "  silent               answer nothing and send nothing more\n"
    "  drop N               hang up before the frame that would pass N more bytes\n"
    "  close-camera         close the camera screen\n"
    "  record               film a take on the phone itself\n"
    "  wrong-digest         offer the next take with a digest not its own\n"
    "  rotate N             turn the preview's pictures N degrees\n"
    "  hold-files           keep the take files' pieces back\n"
    "  send-files           send the pieces held, and the next ones\n"
    "  short-piece N        send the next piece at byte offset N one byte short\n"
    "  unasked              answer the next chunk request first with every other piece of the file\n";

// Reads from left to right, so a repeated option that takes a value keeps the last one. --help
// does not end the loop: a bad option after it still throws.
ProgramOptions ProgramOptions::parse(const std::vector<std::string>& arguments, bool inOwnNamespace) {
    ProgramOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the next argument and moves `i` onto it, so that the loop's own step goes past it.
        // Whatever stands there is the value, even with leading dashes: "--name --preview" names
        // the phone "--preview". `option` refers to the string itself and stays valid when `i`
        // moves.
        const auto value = [&]() -> std::string {
            if (i + 1 >= arguments.size()) throw Error("The option " + option + " needs a value.");
            return arguments[++i];
        };
        if (option == "--help") {
            options.wantsHelp = true;
        } else if (option == "--state") {
            options.state = value();
        } else if (option == "--listen") {
            options.listen = value();
            bool loopback = false;
            if (!isAddress(options.listen, loopback)) throw Error(options.listen + " is no IP address.");
            if (!loopback && !inOwnNamespace)
                throw Error("Only a test's own network namespace may be listened on beyond loopback.");
        } else if (option == "--advertise") {
            options.advertise = true;
        } else if (option == "--keyring") {
            options.keyringPrefix = value();
            // The application's own items hold the user's real pairings.
            if (*options.keyringPrefix == UserDefaults::standardDomain)
                throw Error("The keyring prefix must not be the application's own.");
        } else if (option == "--decline") {
            options.accepts = false;
        } else if (option == "--name") {
            options.name = value();
        } else if (option == "--take-size") {
            const auto size = count(value());
            if (!size) throw Error("The take size must be a number of bytes.");
            options.takeSize = *size;
        } else if (option == "--take-movie") {
            options.takeMovie = value();
        } else if (option == "--keep-sent") {
            options.keepsSentCopies = true;
        } else if (option == "--preview") {
            options.sendsPreview = true;
        } else if (option == "--quarters") {
            options.filmsQuarters = true;
        } else {
            throw Error("Unknown option " + option + ".");
        }
    }
    return options;
}

// The first word picks the command. Commands with a number are tried first, because the check for
// extra words further down would swallow that number. A blank line leaves `word` empty, matches
// nothing and gives nullopt.
std::optional<InputCommand> InputCommand::parse(const std::string& line) {
    std::istringstream words(line);
    std::string word, extra;
    words >> word;
    // The one number after the command's word, and nothing after it.
    const auto argument = [&]() -> std::optional<std::int64_t> {
        std::string text;
        words >> text;
        const auto n = count(text);
        // With no number given, `text` is empty and count() refuses it. A further word makes the
        // second read succeed, so "drop 5 6" is refused as well.
        if (!n || words >> extra) return std::nullopt;
        return n;
    };
    if (word == "drop") {
        const auto n = argument();
        if (!n) return std::nullopt;
        return InputCommand{DropAfter{*n}};
    }
    if (word == "short-piece") {
        const auto n = argument();
        if (!n) return std::nullopt;
        return InputCommand{ShortPiece{*n}};
    }
    if (word == "rotate") {
        const auto n = argument();
        // The limit is tested on the 64-bit value, before the narrowing to int: 4294967386 is
        // refused here, where the cast could have made it 90. Every whole number from 0 to 65535
        // passes, not just quarter turns.
        if (!n || *n > 65535) return std::nullopt;
        return InputCommand{Rotate{int(*n)}};
    }
    // From here on the command must stand alone on its line, so "close now" is not taken for
    // "close".
    if (words >> extra) return std::nullopt;
    if (word == "close") return InputCommand{Close{}};
    if (word == "silent") return InputCommand{GoSilent{}};
    if (word == "close-camera") return InputCommand{CloseCamera{}};
    if (word == "record") return InputCommand{Record{}};
    if (word == "wrong-digest") return InputCommand{WrongDigest{}};
    if (word == "hold-files") return InputCommand{HoldFiles{}};
    if (word == "send-files") return InputCommand{SendFiles{}};
    if (word == "unasked") return InputCommand{Unasked{}};
    return std::nullopt;
}

}  // namespace quillaro::fakephone
