// What the pairing section and the iPhone tab show, as plain functions: the section's layout for
// each pairing state, the code's split, a paired phone's state text and the originals line.

#include <gtest/gtest.h>

#include "quillaro/link-transport/BrowseSource.h"
#include "quillaro/phone/PhonePairingContent.h"
#include "quillaro/phone/PhoneSettingsTab.h"

namespace quillaro {
namespace {

using namespace pairingContent;

// Checks the pure functions behind the pairing section and the iPhone tab, without a window or a
// connection. This helper turns names into nearby devices by way of made-up browse results, and
// the first case feeds them with a pairing state to phonePairingContent(). The other cases call
// the text functions directly and compare whole strings, so a change of wording has to be made
// here too.
std::vector<NearbyDevice> waiting(const std::vector<std::string>& names) {
    std::vector<BrowseSource::Result> results;
    for (const auto& name : names) results.push_back({name, "_quillaro-pair._tcp", "local", {"lo", 1, false}, {}});
    return nearbyDevices(results);
}

TEST(PhonePairingContent, EachStateHasItsLayout) {
    struct Case {
        PhoneLinkPairing pairing;
        std::vector<std::string> pairable;
        PhonePairingContent content;
    };
    // The nearby phones count only while pairing is off: Bo is offered during Connecting and
    // Paired and appears in neither layout. The list's flag is true when there is nobody to pair
    // with. Markup in a name comes through unchanged.
    for (const auto& c : std::vector<Case>{
             {pairing::Off{}, {}, List{true, {}}},
             {pairing::Off{}, {"<b>Ana</b> & Co", "Bo"}, List{false, {"<b>Ana</b> & Co", "Bo"}}},
             {pairing::Connecting{"Ana’s iPhone"}, {"Bo"}, Progress{"Connecting to Ana’s iPhone"}},
             {pairing::WaitingForPhone{}, {}, Progress{"Waiting for the iPhone to confirm"}},
             {pairing::Confirming{"012345", "Ana"}, {}, Code{"Confirm this code matches the code on Ana", "012 345"}},
             {pairing::Paired{"Ana"}, {"Bo"}, Result{"Paired with Ana", "Done"}},
             {pairing::Failed{"The codes didn't match, so the devices weren't paired. Try again."}, {},
              Result{"The codes didn't match, so the devices weren't paired. Try again.", "OK"}},
         }) {
        EXPECT_EQ(phonePairingContent(c.pairing, waiting(c.pairable)), c.content) << c.pairing.index();
    }
}

TEST(PhonePairingContent, TheCodeIsTextSplitAfterItsThirdDigit) {
    EXPECT_EQ(spacedCode("012345"), "012 345");
    // Leading zeros survive because the code is handled as text and not as a number.
    EXPECT_EQ(spacedCode("000007"), "000 007");
    // Two digits are too few to split, so they come back without a space.
    EXPECT_EQ(spacedCode("12"), "12");
}

TEST(PhoneSettingsTabRules, TheStateTextPrefersConnectedThenNearby) {
    const PairedPeer ana{Uuid::random(), "Ana", SymmetricKey(Bytes(32, 1)), {}};
    const PairedPeer bo{Uuid::random(), "Bo", SymmetricKey(Bytes(32, 2)), {}};
    EXPECT_EQ(phoneStateText(ana, ana, true), "Connected");
    EXPECT_EQ(phoneStateText(ana, ana, false), "Connected");
    // Another phone being connected does not count for Ana; her own sighting decides.
    EXPECT_EQ(phoneStateText(ana, bo, true), "Nearby");
    EXPECT_EQ(phoneStateText(ana, std::nullopt, true), "Nearby");
    EXPECT_EQ(phoneStateText(ana, bo, false), "Not nearby");
    EXPECT_EQ(phoneStateText(ana, std::nullopt, false), "Not nearby");
}

TEST(PhoneSettingsTabRules, TheOriginalsLineQuotesTheFolderTypographically) {
    EXPECT_EQ(originalsExplanation(),
              "Each iPhone take is made from the iPhone\u2019s picture and this computer\u2019s sound. When this is off, "
              "they are kept in the \u201CiPhone originals\u201D folder inside your recordings folder.");
}

}  // namespace
}  // namespace quillaro
