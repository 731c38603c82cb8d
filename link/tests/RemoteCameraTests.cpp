/*
 * Checks the computer's picture of the phone's camera, which is built purely from the messages
 * received. Each test feeds messages to a RemoteCamera and then reads its state: whether it is
 * ready, what it offers, the running take, the last problem and the warnings. The state depends on
 * the order of the messages, since a later one can replace or clear what an earlier one set.
 * Warnings also combine two messages, because the time left needs both the phone's status and the
 * applied settings.
 */
#include "quillaro/link/RemoteCamera.h"

#include <limits>

#include <gtest/gtest.h>

#include "CameraSamples.h"
#include "LinkSamples.h"
#include "quillaro/link/RecordingSize.h"

namespace quillaro {
namespace {

using Thermal = DeviceStatus::Thermal;

const std::string hot = "The iPhone is hot. It may stop recording.";
const std::string space = "Less than 10 minutes of space left on the iPhone.";
const std::string battery = "The iPhone battery is low.";

// Feeds the messages in the given order to a new camera, so each expectation below starts from a
// clean state.
RemoteCamera after(const std::vector<LinkMessage>& messages) {
    RemoteCamera camera;
    for (const auto& m : messages) camera.receive(m);
    return camera;
}

DeviceStatus status(double level, bool charging, Thermal thermal, std::int64_t freeBytes) {
    return {level, charging, thermal, freeBytes, false};
}

TEST(RemoteCamera, Readiness) {
    const auto caps = LinkMessage::capabilities(test::phoneCapabilities());
    const auto applied = LinkMessage::settingsApplied(test::phoneSettings());
    const auto closed = LinkMessage::error(LinkError::cameraClosed());

    const RemoteCamera fresh;
    EXPECT_FALSE(fresh.isReady());
    EXPECT_EQ(fresh.offered(), std::nullopt);
    EXPECT_EQ(fresh.secondsLeft(), std::nullopt);
    EXPECT_TRUE(fresh.warnings().empty());

    // Capabilities alone are not enough. The camera is ready once the applied settings are known
    // as well, and the offer is built from both.
    EXPECT_FALSE(after({caps}).isReady());
    const auto ready = after({caps, applied});
    EXPECT_TRUE(ready.isReady());
    EXPECT_EQ(ready.offered(), SettingsChoice::Offered(test::phoneSettings(), test::phoneCapabilities()));

    const auto shut = after({caps, applied, closed});
    EXPECT_FALSE(shut.isReady());
    // The closed camera loses its capabilities, and the error's text stays as the problem to show.
    EXPECT_EQ(shut.capabilities(), std::nullopt);
    EXPECT_EQ(shut.problem(), LinkError::cameraClosed().message);
    const auto reapplied = after({caps, applied, closed, applied});
    // Applied settings clear the problem but do not bring the capabilities back.
    EXPECT_EQ(reapplied.problem(), std::nullopt);
    EXPECT_FALSE(reapplied.isReady());  // until the capabilities come again
    EXPECT_TRUE(after({caps, applied, closed, applied, caps}).isReady());

    // An error other than LinkError::cameraClosed() sets the problem text and leaves the camera
    // ready.
    const auto other = after({caps, applied, LinkMessage::error({"camera-closed", "The camera is busy."})});
    EXPECT_TRUE(other.isReady());
    EXPECT_EQ(other.problem(), "The camera is busy.");
}

TEST(RemoteCamera, TakesAndIgnoredKinds) {
    const Uuid a = Uuid::random(), b = Uuid::random();
    EXPECT_EQ(after({LinkMessage::takeStarted({a, 1})}).recordingTake(), a);
    // A stop counts only for the take that is running, so a stop for b leaves a in place. A new
    // start, in contrast, replaces the running take without a stop.
    EXPECT_EQ(after({LinkMessage::takeStarted({a, 1}), LinkMessage::takeStopped({b, 5})}).recordingTake(), a);
    EXPECT_EQ(after({LinkMessage::takeStarted({a, 1}), LinkMessage::takeStarted({b, 2})}).recordingTake(), b);
    EXPECT_EQ(after({LinkMessage::takeStarted({a, 1}), LinkMessage::takeStopped({a, 5})}).recordingTake(), std::nullopt);
    EXPECT_EQ(after({LinkMessage::takeStopped({a, 5})}).recordingTake(), std::nullopt);
    // An error never ends the take.
    EXPECT_EQ(after({LinkMessage::takeStarted({a, 1}), LinkMessage::error(LinkError::cameraClosed())}).recordingTake(), a);

    // Only what the phone reports counts: a request of the computer, and every other kind, change nothing.
    const auto base = after({LinkMessage::capabilities(test::phoneCapabilities())});
    for (const auto& message : samples::everyKind()) {
        const auto kind = message.which();
        if (kind == LinkKind::capabilities || kind == LinkKind::settingsApplied || kind == LinkKind::status ||
            kind == LinkKind::takeStarted || kind == LinkKind::takeStopped || kind == LinkKind::error)
            continue;
        RemoteCamera camera = base;
        // The whole state is compared, not single fields. A new message kind in the samples is
        // expected to change nothing unless it is added to the list above.
        camera.receive(message);
        EXPECT_EQ(camera, base) << message.kind();
    }
    // Shows that the comparison does notice a status, without which the loop above would prove
    // little.
    EXPECT_NE(after({LinkMessage::status(samples::status())}), RemoteCamera());
}

TEST(RemoteCamera, Warnings) {
    const auto settings = LinkMessage::settingsApplied(test::phoneSettings());  // 85,420,800 bytes a minute
    struct Case {
        const char* name;
        DeviceStatus status;
        bool withSettings;
        std::vector<std::string> warnings;
    };
    // 600 s at 85,420,800 bytes a minute is 854,208,000 bytes beyond the reserve.
    const std::int64_t tenMinutes = RecordingSize::reserve + 854'208'000;
    // The warnings come in a fixed order: heat, space, battery. The battery warns below 0.15 and
    // not while charging, heat from serious upwards, and space below 600 s. In the first row about
    // 500,000,000 bytes beyond the reserve last 351 s at 1,423,680 bytes a second. Without applied
    // settings there is no rate, so even 0 free bytes give no warning.
    const std::vector<Case> cases = {
        {"all three, in order", status(0.1, false, Thermal::serious, 1'500'000'000), true, {hot, space, battery}},
        {"critical is hot", status(0.9, false, Thermal::critical, 10'000'000'000), true, {hot}},
        {"fair is not", status(0.9, false, Thermal::fair, 10'000'000'000), true, {}},
        {"charging", status(0.1, true, Thermal::nominal, 10'000'000'000), true, {}},
        {"exactly 0.15", status(0.15, false, Thermal::nominal, 10'000'000'000), true, {}},
        {"just below 0.15", status(0.1499, false, Thermal::nominal, 10'000'000'000), true, {battery}},
        {"exactly 600 s", status(0.9, false, Thermal::nominal, tenMinutes), true, {}},
        {"599 s", status(0.9, false, Thermal::nominal, tenMinutes - 1'423'680), true, {space}},
        {"no settings, full phone", status(0.9, false, Thermal::nominal, 0), false, {}},
        {"below the reserve", status(0.9, false, Thermal::nominal, 5), true, {space}},
        {"the least free space", status(0.9, false, Thermal::nominal, std::numeric_limits<std::int64_t>::min()), true,
         {space}},
        {"the most free space", status(0.9, false, Thermal::nominal, std::numeric_limits<std::int64_t>::max()), true,
         {}},
    };
    for (const auto& c : cases) {
        RemoteCamera camera;
        if (c.withSettings) camera.receive(settings);
        camera.receive(LinkMessage::status(c.status));
        EXPECT_EQ(camera.warnings(), c.warnings) << c.name;
    }
    RemoteCamera low;
    low.receive(settings);
    low.receive(LinkMessage::status(status(0.9, false, Thermal::nominal, 5)));
    // Below the reserve the time left is 0, not negative and not unknown.
    EXPECT_EQ(low.secondsLeft(), 0);
    RemoteCamera exact;
    exact.receive(settings);
    exact.receive(LinkMessage::status(status(0.9, false, Thermal::nominal, tenMinutes)));
    // The limit itself gives exactly 600 s, which is why the matching row above expects no
    // warning.
    EXPECT_EQ(exact.secondsLeft(), 600);
}

}  // namespace
}  // namespace quillaro
