/*
 * Checks how a device is chosen from a list, how an access state is put into words and a remedy,
 * how a folder listing decides whether a model is installed, and how free space is read. Most
 * tests run a table of cases through one function, each row holding the input and the expected
 * result. Only the free-space test asks the real file system; the others work on values built in
 * memory.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "quillaro/core/CameraSource.h"
#include "quillaro/core/FreeSpace.h"
#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/core/ModelInstallation.h"
#include "quillaro/core/SelectableDevice.h"

namespace quillaro {
namespace {

// The last field marks the system's default input. Only this one has it set, so tests can tell the
// default apart from the first in the list.
const AudioInput a{"A", "Built-in microphone", true};
const AudioInput b{"B", "USB microphone", false};
const AudioInput c{"C", "Headset", false};

TEST(AudioInputSelector, Preferred) {
    // The rows fix the order of choice: the remembered identifier if it is present, then the
    // default input, then the first in the list, and nothing for an empty list. With {b, a, c} and
    // nothing remembered, a wins over the earlier b because it is the default.
    const struct {
        std::vector<AudioInput> inputs;
        std::optional<std::string> remembered;
        std::optional<AudioInput> expected;
    } cases[] = {
        {{a, b}, "B", b},
        {{a, b}, "gone", a},
        {{b, c}, std::nullopt, b},
        {{b, a, c}, std::nullopt, a},
        {{b, a}, "", a},
        {{}, "B", std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto& t : cases) EXPECT_EQ(AudioInputSelector::preferred(t.inputs, t.remembered), t.expected);

    // The list also holds the default input, so getting the unnamed one shows that an empty
    // identifier is not taken as "nothing remembered".
    const AudioInput unnamed{"", "Odd device", false};
    EXPECT_EQ(AudioInputSelector::preferred({a, unnamed}, ""), unnamed);  // an empty identifier is searched too
}

TEST(AudioInputSelector, IsMissing) {
    EXPECT_TRUE(AudioInputSelector::isMissing("gone", {a, b}));
    EXPECT_TRUE(AudioInputSelector::isMissing("B", {}));
    EXPECT_FALSE(AudioInputSelector::isMissing("B", {a, b}));
    // With nothing remembered, or only an empty identifier, there is no device to miss, even when
    // the list is empty.
    EXPECT_FALSE(AudioInputSelector::isMissing("", {}));
    EXPECT_FALSE(AudioInputSelector::isMissing(std::nullopt, {}));
}

TEST(CameraSource, IdentityAndSelection) {
    const CameraSource builtIn{"0x1100000046d0825", "FaceTime HD Camera", true, false};
    // The same id under another name: equality takes the name into account, so code that must
    // recognise a camera after a rename has to compare ids.
    const CameraSource renamed{"0x1100000046d0825", "Front camera", true, false};
    EXPECT_NE(builtIn, renamed);
    EXPECT_EQ(builtIn.id, renamed.id);

    const CameraSource phone{"phone-1", "Someone's iPhone Camera", false, true};
    const CameraSource usb{"usb-2", "USB Camera", false, false};
    // The phone is second in the list, so it can only be chosen through its remembered id.
    EXPECT_EQ(DeviceSelection::preferred(std::vector{usb, phone}, std::optional<std::string>("phone-1")), phone);
    // No default device reported: the first source.
    EXPECT_EQ(DeviceSelection::preferred(std::vector{usb, phone}, std::optional<std::string>()), usb);
    EXPECT_TRUE(DeviceSelection::isMissing(std::optional<std::string>("gone"), std::vector{usb, phone}));
}

TEST(MicrophoneAccess, RawValuesSummariesAndRemedies) {
    // The title is absent only for granted access, where there is nothing to remedy. Denied and
    // restricted lead to the same remedy but have different summaries.
    const struct {
        MicrophoneAccess access;
        const char* raw;
        const char* microphone;
        const char* camera;
        MicrophoneRemedy remedy;
        std::optional<std::string> title;
    } cases[] = {
        {MicrophoneAccess::notDetermined, "notDetermined", "Quillaro needs the microphone to follow your voice",
         "Quillaro needs the camera to show a preview", MicrophoneRemedy::prompt, "Allow Microphone Access"},
        {MicrophoneAccess::authorized, "authorized", "Microphone access granted", "Camera access granted",
         MicrophoneRemedy::none, std::nullopt},
        {MicrophoneAccess::denied, "denied", "Microphone access is turned off for Quillaro",
         "Camera access is turned off for Quillaro", MicrophoneRemedy::openSettings, "Open Sound Settings"},
        {MicrophoneAccess::restricted, "restricted", "Microphone access is blocked by a system policy",
         "Camera access is blocked by a system policy", MicrophoneRemedy::openSettings, "Open Sound Settings"},
    };
    // Raw values are checked in both directions, since reading must undo writing. The summary
    // without a capture kind has to equal the one for the microphone.
    for (const auto& t : cases) {
        EXPECT_EQ(rawValue(t.access), t.raw);
        EXPECT_EQ(fromRawValue<MicrophoneAccess>(t.raw), t.access);
        EXPECT_EQ(summary(t.access), t.microphone);
        EXPECT_EQ(summary(t.access, CaptureKind::microphone), t.microphone);
        EXPECT_EQ(summary(t.access, CaptureKind::camera), t.camera);
        EXPECT_EQ(remedy(t.access), t.remedy);
        EXPECT_EQ(title(remedy(t.access)), t.title);
    }
    // Raw values are matched by exact case, and an unknown word gives no value instead of falling
    // back to one of the states.
    EXPECT_FALSE(fromRawValue<MicrophoneAccess>("Authorized"));
    EXPECT_FALSE(fromRawValue<MicrophoneAccess>("limited"));
}

TEST(ModelInstallation, State) {
    // The first size sets the limit: 95% of 213,300,000 is 202,635,000, the smallest size in the
    // table that counts as installed. One byte less is partial.
    const ModelAsset lowLatency{"streaming_encoder", 213'300'000, 226'000'000};
    const ModelEntry other{"other.mlmodelc", 5'000};
    using S = ModelInstallState;
    // An entry matches when its name contains the asset's name in the same case, so a suffix such
    // as .mlmodelc is fine but "Streaming_Encoder" is missing. The first match decides: in the
    // last row the 10-byte entry makes the state partial, although a later entry has the exact
    // name and ample size.
    const struct {
        std::vector<ModelEntry> entries;
        S expected;
    } cases[] = {
        {{other, {"streaming_encoder.mlmodelc", 202'635'000}}, {S::Installed{202'635'000}}},
        {{other, {"streaming_encoder.mlmodelc", 202'634'999}}, {S::Partial{202'634'999}}},
        {{other}, {S::Missing{}}},
        {{}, {S::Missing{}}},
        {{{"Streaming_Encoder", 300'000'000}}, {S::Missing{}}},
        {{{"a-streaming_encoder-b", 10}, {"streaming_encoder", 300'000'000}}, {S::Partial{10}}},
    };
    for (const auto& t : cases) EXPECT_EQ(ModelInstallation::state(lowLatency, t.entries), t.expected);
    EXPECT_TRUE((S{S::Installed{1}}).isInstalled());
    EXPECT_FALSE((S{S::Partial{1}}).isInstalled());
    EXPECT_FALSE((S{S::Missing{}}).isInstalled());
    // The kind of state counts in the comparison, not just the number of bytes it carries.
    EXPECT_NE((S{S::Installed{1}}), (S{S::Partial{1}}));
}

TEST(FreeSpace, QueriesTheVolumeOfAPath) {
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    // The folder has to exist already, because a path that does not exist gives no value.
    const std::filesystem::path here = scratch ? scratch : std::filesystem::temp_directory_path().string();
    const auto bytes = FreeSpace::bytes(here);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 0);
    // Two missing levels make sure that the query does not climb to the nearest existing parent
    // and report its volume.
    EXPECT_FALSE(FreeSpace::bytes(here / "no such folder" / "deeper").has_value());
}

}  // namespace
}  // namespace quillaro
