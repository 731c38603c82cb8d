// The clap control on the real clap listener: trains of claps made with sox are played into a
// null sink of the test's own on the test sound server, whose monitor the tap records, so that
// no other test's sound is heard. The take is a stand-in that keeps what it is asked.

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

#include <functional>
#include <mutex>
#include <vector>

#include "SoundPaneRig.h"
#include "quillaro/camera/ClapControl.h"
#include "quillaro/engine/ClapListener.h"

namespace quillaro {
namespace {

class FakeTake final : public ClapTake {
public:
    TakePhase phase() const override { return current; }
    QCoro::Task<> stop(double cutAt) override {
        stops.push_back(cutAt);
        co_return;
    }
    TakePhase current = take_phase::Idle{};
    std::vector<double> stops;
};

// When the first loud sample reached the tap, on the tap's host clock.
class Onset {
public:
    explicit Onset(AudioTap& tap) : tap_(tap) {
        tap.addSink("onset", [heard = heard_](const DetachedAudioBuffer& buffer, const AudioTime& time) {
            const auto samples = buffer.channel(0);
            std::lock_guard guard(heard->lock);
            for (std::size_t i = 0; !heard->at && i < samples.size(); ++i) {
                if (std::abs(samples[i]) > 0.2f) heard->at = time.hostSeconds + double(i) / buffer.format().sampleRate;
            }
        });
    }
    ~Onset() { tap_.removeSink("onset"); }
    std::optional<double> at() {
        std::lock_guard guard(heard_->lock);
        return heard_->at;
    }

private:
    // Shared with the sink, which the capture thread may still be running when this goes.
    struct Heard {
        std::mutex lock;
        std::optional<double> at;
    };
    AudioTap& tap_;
    std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
};

struct ClapFixture : ::testing::Test {
    void SetUp() override {
        test::ensureWidgetApplication();
        if (!test::soundServerRuns()) return;
        sink = std::make_unique<test::PrivateSink>("quillaro_claps_" + std::to_string(::getpid()));
        tap.use(sink->monitor());
        auto owned = std::make_unique<FakeTake>();
        take = owned.get();
        control = std::make_unique<ClapControl>(std::make_unique<ClapListener>(tap), std::move(owned),
                                                rig.settings, [this] { ++records; });
    }
    void listen() {
        rig.settings.setClapToStartAndStop(true);
        rig.settings.setShowSound(true);
        control->update();
        ASSERT_TRUE(control->listener().isListening());
    }
    // Plays the train; then waits until `done`, or, when nothing should happen, long enough for
    // the gesture that ended in the train's quiet tail to have been handled.
    void clap(int claps, const std::function<bool()>& done = {}) {
        test::play(sink->name(), test::clapTrain(rig.folder.path(), claps));
        if (done) {
            EXPECT_TRUE(test::waitUntil(done));
        } else {
            test::waitUntil([] { return false; }, std::chrono::milliseconds(900));
        }
    }

    test::SettingsRig rig;
    std::unique_ptr<test::PrivateSink> sink;
    AudioTap tap;
    FakeTake* take = nullptr;
    std::unique_ptr<ClapControl> control;
    int records = 0;
};

TEST_F(ClapFixture, TheSettingsDecideListeningAndRepeatedUpdatesKeepOneListener) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    int changes = 0;
    QObject counting;  // goes before the control stops its listener
    QObject::connect(&control->listener(), &ClapListener::isListeningChanged, &counting, [&] { ++changes; });
    for (const bool feature : {false, true}) {
        for (const bool camera : {false, true}) {
            for (const bool sound : {false, true}) {
                rig.settings.setClapToStartAndStop(feature);
                rig.settings.setShowCamera(camera);
                rig.settings.setShowSound(sound);
                control->update();
                control->update();
                const bool listening = feature && (camera || sound);
                EXPECT_EQ(control->listener().isListening(), listening) << feature << camera << sound;
                EXPECT_EQ(tap.isRunning(), listening);
            }
        }
    }
    // Off for the first four, on for the last three: one start, never a second.
    EXPECT_EQ(changes, 1);
    clap(2, [&] { return records > 0; });
    test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(records, 1) << "one listener heard the claps once";
}

TEST_F(ClapFixture, TwoClapsWhileIdleRecordAndWhileRunningStopBeforeTheFirstClap) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    listen();
    clap(2, [&] { return records > 0; });
    EXPECT_EQ(records, 1);
    EXPECT_TRUE(take->stops.empty());

    take->current = take_phase::Running{};
    Onset onset(tap);
    clap(2, [&] { return !take->stops.empty(); });
    EXPECT_EQ(records, 1);
    ASSERT_EQ(take->stops.size(), 1u);
    ASSERT_TRUE(onset.at());
    // On the tap's clock, within one buffer of 0.2 s before the clap was heard.
    EXPECT_NEAR(take->stops[0], *onset.at() - ClapControl::cutBefore, double(AudioTap::bufferFrames) / 48000);
}

TEST_F(ClapFixture, ThreeClapsOrATakeThatIsNotIdleOrRunningDoNothing) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    listen();
    clap(3);
    take->current = take_phase::Preparing{};
    clap(2);
    EXPECT_EQ(records, 0);
    EXPECT_TRUE(take->stops.empty());
    for (const TakePhase& phase : {TakePhase{take_phase::CountingDown{2}}, TakePhase{take_phase::Failed{"No camera"}}}) {
        take->current = phase;
        control->handleClaps(2, 100.0);
    }
    EXPECT_EQ(records, 0);
    EXPECT_TRUE(take->stops.empty());
}

TEST_F(ClapFixture, ClapsAreDroppedWhileAModalWindowOrASheetIsUp) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    listen();
    QDialog alert;
    alert.setModal(true);
    alert.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &alert);
    clap(2);
    EXPECT_EQ(records, 0);
    alert.hide();

    // A window-modal dialog is the sheet of its window.
    QWidget window;
    window.show();
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &sheet);
    take->current = take_phase::Running{};
    control->handleClaps(2, 100.0);
    EXPECT_TRUE(take->stops.empty());
    sheet.hide();
    control->handleClaps(2, 100.0);
    ASSERT_EQ(take->stops.size(), 1u) << "dropped, not queued";
    EXPECT_DOUBLE_EQ(take->stops[0], 99.8);
}

}  // namespace
}  // namespace quillaro
