/*
 * Turns the link's pairing state into a plain description of what to show: a list, progress, a
 * code or a result. The visit must handle each state, and its last branch takes whatever is left.
 */
#include "quillaro/phone/PhonePairingContent.h"

#include "quillaro/phone/PhoneTexts.h"

namespace quillaro {

// Puts a space after the third character: "123456" becomes "123 456". Up to three characters come
// back unchanged, so no space trails.
std::string spacedCode(const std::string& code) {
    if (code.size() <= 3) return code;
    return code.substr(0, 3) + " " + code.substr(3);
}

PhonePairingContent phonePairingContent(const PhoneLinkPairing& pairing, const std::vector<NearbyDevice>& pairable) {
    using namespace pairingContent;
    const auto text = [](std::string_view fixed) { return std::string(fixed); };
    return std::visit(
        [&](const auto& state) -> PhonePairingContent {
            using S = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<S, pairing::Off>) {
                // Names keep the order of pairable, because the section turns a row's index back
                // into a device from that list.
                List list{pairable.empty(), {}};
                for (const auto& device : pairable) list.names.push_back(device.name);
                return list;
            } else if constexpr (std::is_same_v<S, pairing::Connecting>) {
                return Progress{text(phoneText::connectingTo) + state.phoneName};
            } else if constexpr (std::is_same_v<S, pairing::WaitingForPhone>) {
                return Progress{text(phoneText::waitingForPhone)};
            } else if constexpr (std::is_same_v<S, pairing::Confirming>) {
                return Code{text(phoneText::confirmCode) + state.phoneName, spacedCode(state.code)};
            } else if constexpr (std::is_same_v<S, pairing::Paired>) {
                return Result{text(phoneText::pairedWith) + state.phoneName, text(phoneText::done)};
            } else {
                // A state added without a message field would fail to compile here.
                return Result{state.message, text(phoneText::ok)};
            }
        },
        pairing);
}

}  // namespace quillaro
