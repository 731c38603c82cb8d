#pragma once

#include <string>
#include <variant>
#include <vector>

#include "quillaro/link-transport/NearbyDevice.h"
#include "quillaro/phone/PhoneLinkPairing.h"

namespace quillaro {

// What the pairing section shows, one layout at a time.
namespace pairingContent {
// The phones waiting to be paired, each with "Pair"; the text alone when there are none.
struct List {
    bool showsNone = false;
    std::vector<std::string> names;
    bool operator==(const List&) const = default;
};
// A label with the small activity indicator.
struct Progress {
    std::string label;
    bool operator==(const Progress&) const = default;
};
// The comparison code with "Cancel" and "Codes Match".
struct Code {
    std::string prompt;
    std::string code;  // "012 345"
    bool operator==(const Code&) const = default;
};
// The outcome with the button that dismisses it.
struct Result {
    std::string label;
    std::string button;
    bool operator==(const Result&) const = default;
};
}  // namespace pairingContent

using PhonePairingContent =
    std::variant<pairingContent::List, pairingContent::Progress, pairingContent::Code, pairingContent::Result>;

// The section's content for the pairing state and the phones waiting to be paired. Names,
// codes and messages are inserted as they are.
PhonePairingContent phonePairingContent(const PhoneLinkPairing& pairing, const std::vector<NearbyDevice>& pairable);
// The code split after its third character: "012345" reads "012 345".
std::string spacedCode(const std::string& code);

}  // namespace quillaro
