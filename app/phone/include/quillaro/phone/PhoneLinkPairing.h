#pragma once

#include <optional>
#include <string>
#include <variant>

#include "quillaro/link/PairingSession.h"

namespace quillaro {

// The pairing state the user sees, one case at a time.
namespace pairing {
struct Off {
    bool operator==(const Off&) const = default;
};
struct Connecting {
    std::string phoneName;
    bool operator==(const Connecting&) const = default;
};
struct Confirming {
    std::string code;  // six digits
    std::string phoneName;
    bool operator==(const Confirming&) const = default;
};
struct WaitingForPhone {
    bool operator==(const WaitingForPhone&) const = default;
};
struct Paired {
    std::string phoneName;
    bool operator==(const Paired&) const = default;
};
struct Failed {
    std::string message;
    bool operator==(const Failed&) const = default;
};
}  // namespace pairing

using PhoneLinkPairing = std::variant<pairing::Off, pairing::Connecting, pairing::Confirming,
                                      pairing::WaitingForPhone, pairing::Paired, pairing::Failed>;

// What a state of the pairing session shows; nothing for `waiting`, which leaves it as it is.
std::optional<PhoneLinkPairing> pairingShown(const PairingSession::State& state);

// The failure shown when the pairing connection cannot be opened at all.
pairing::Failed connectionLost();

}  // namespace quillaro
