// The preview takes: writers fed with the phone encoder's packets and saved, their files judged
// with ffprobe, getfattr and stat; and through the real control against the fake phone over
// loopback TLS, a take started, stopped and never saved.

#include <QElapsedTimer>

#include "PhoneTakeFixtures.h"
#include "PhoneTestSupport.h"
#include "PreviewPictures.h"
#include "quillaro/phone/PhonePreview.h"
#include "quillaro/phone/PhoneTakeFinisher.h"
#include "quillaro/phone/PreviewTakeRecorder.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using test::waitUntil;

fs::path rawOf(const fs::path& recordings, const Uuid& take) {
    return recordings / takeText::phoneTakesFolder / (take.text() + ".preview.mov");
}

// The movies in the folder itself, the hidden one left out.
std::vector<std::string> moviesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".mov") names.push_back(entry.path().filename().string());
    return names;
}

int videoFrames(const fs::path& movie) {
    const auto out = test::run("ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets "
                               "-of csv=p=0 " + test::shellQuoted(movie.string())).output;
    return out.empty() ? -1 : std::stoi(out);
}

// One recorder and the take the phone records, as the test says.
struct Recording {
    test::ScratchFolder folder;
    fs::path recordings = folder / "Recordings";
    std::optional<Uuid> phoneRecords;
    PreviewTakeRecorder recorder{[this] { return phoneRecords; }};
    Uuid take = Uuid::random();
    Date recordedAt = json::dateFromSeconds1970(1.7e9);

    Recording() { fs::create_directories(recordings / takeText::phoneTakesFolder); }

    PhoneTake entry(bool withRecordings = true) const {
        PhoneTake t = PhoneTake::make(take, Uuid::random(), take.text() + ".m4a", "Talk", 100.0, recordedAt,
                                      "SCRIPT-7", withRecordings ? std::optional(recordings) : std::nullopt, 0);
        t.duration = 95;
        return t;
    }
    void begin() {
        phoneRecords = take;
        recorder.keep(take, std::make_unique<PreviewTakeWriter>(rawOf(recordings, take)));
    }
    void feed(const std::vector<PreviewPacket>& packets) {
        for (const auto& packet : packets) recorder.record(packet);
    }
    void withSound() const {
        fs::copy_file(test::PhoneTakeMovies::shared().sound, recordings / takeText::phoneTakesFolder / (take.text() + ".m4a"));
    }
    std::optional<SavedPreviewTake> save(const PhoneTake& t) {
        auto pending = test::begin(recorder.save(t));
        EXPECT_TRUE(waitUntil([&] { return pending->done; }));
        return pending->result.value_or(std::nullopt);
    }
};

TEST(PreviewTakeRecorder, NoWriterOrNoKeyframeFilesNothing) {
    Recording r;
    EXPECT_FALSE(r.save(r.entry())) << "never begun";
    r.begin();
    const auto packets = test::quarterPackets(5);
    r.feed({packets.begin() + 1, packets.end()});
    r.withSound();
    EXPECT_FALSE(r.save(r.entry())) << "no keyframe";
    EXPECT_FALSE(fs::exists(rawOf(r.recordings, r.take)));
    EXPECT_TRUE(moviesIn(r.recordings).empty());
}

TEST(PreviewTakeRecorder, AFailedCombineOrNoRecordingsFolderRemovesTheRawFile) {
    for (const bool withFolder : {true, false}) {
        Recording r;
        r.begin();
        r.feed(test::quarterPackets(10));
        // No sound of the computer's for this take: combining fails.
        EXPECT_FALSE(r.save(r.entry(withFolder))) << withFolder;
        EXPECT_FALSE(fs::exists(rawOf(r.recordings, r.take))) << withFolder;
        EXPECT_TRUE(moviesIn(r.recordings).empty()) << "the reserved name goes too";
    }
}

TEST(PreviewTakeRecorder, ASavedPreviewIsNamedTaggedDatedAndHoldsOnlyWhatCameBeforeTheSave) {
    Recording r;
    r.withSound();
    // The automatic name is taken already.
    const fs::path taken = PhoneTakeFinisher::uniqueTakeURL(r.entry(), r.recordings);
    r.begin();
    const auto packets = test::quarterPackets(45);
    r.feed({packets.begin(), packets.begin() + 30});
    auto pending = test::begin(r.recorder.save(r.entry()));
    r.feed({packets.begin() + 30, packets.end()});  // after the save began
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    const auto saved = pending->result.value_or(std::nullopt);
    ASSERT_TRUE(saved);
    const fs::path movie = r.recordings / saved->name;
    EXPECT_NE(movie, taken);
    EXPECT_EQ(movie.stem().string(), taken.stem().string() + " 2");
    EXPECT_EQ(FileIdentity::of(movie), saved->written);
    EXPECT_EQ(videoFrames(movie), 30);
    const std::string tags = test::attributesOf(movie);
    EXPECT_NE(tags.find("SCRIPT-7"), std::string::npos) << tags;
    EXPECT_NE(tags.find(r.take.text()), std::string::npos) << tags;
    EXPECT_NEAR(test::modifiedAt(movie), 1.7e9 + 95, 1e-3);
    EXPECT_FALSE(fs::exists(rawOf(r.recordings, r.take)));
}

TEST(PreviewTakeRecorder, AWriterTakesPacketsOnlyWhileThePhoneRecordsItsTake) {
    Recording r;
    r.withSound();
    r.begin();
    const auto packets = test::quarterPackets(40);
    r.feed({packets.begin(), packets.begin() + 20});
    r.phoneRecords.reset();  // the phone stopped; the save comes later
    r.feed({packets.begin() + 20, packets.end()});
    const auto saved = r.save(r.entry());
    ASSERT_TRUE(saved);
    EXPECT_EQ(videoFrames(r.recordings / saved->name), 20);
}

// The real control and recorder with the other parts fakes, and a paired fake phone whose
// preview the real live preview hands to the control.
struct ThroughTheControl {
    test::ScratchFolder state;
    test::FakePhoneProcess phone{{"--state", state.path().string(), "--preview", "--quarters"}};
    PairedPeer peer = test::pair(phone);
    PreviewTakeRecorder* recorder = nullptr;
    test::PhoneRig rig{[this](PhoneCameraControl::Services& services) {
        auto real = std::make_unique<PreviewTakeRecorder>([this]() -> std::optional<Uuid> {
            return rig.control ? rig.control->camera().recordingTake() : std::nullopt;
        });
        recorder = real.get();
        services.previewTakes = std::move(real);
    }};
    PhonePreview preview;
    // The phone reckons the computer's clock from its pings in real time: the control's manual
    // timeline is kept from falling behind real time, or a busy machine's slow waits would make
    // the next start look stale to the phone, which ignores it.
    QElapsedTimer sinceConnect;
    double uptimeAtConnect = 0;

    void keepUpWithRealTime() {
        const double behind = sinceConnect.elapsed() / 1000.0 - (rig.timeline->uptime() - uptimeAtConnect);
        if (behind > 0) rig.advance(behind);
    }
    void connect() {
        sinceConnect.start();
        uptimeAtConnect = rig.timeline->uptime();
        preview.setRecord(rig.link.shown.record);
        auto connection = rig.connect(phone, peer);
        test::begin(preview.play(connection));
        ASSERT_TRUE(waitUntil([&] { return !rig.control->notReadyReason() && preview.isShowing(); }));
    }
    // A take started and confirmed by the phone.
    void start(const Uuid& take) {
        fs::create_directories(rig.recordings / takeText::phoneTakesFolder);
        const fs::path sound = rig.recordings / takeText::phoneTakesFolder / (take.text() + ".m4a");
        keepUpWithRealTime();
        auto started = test::begin(rig.control->startTake(take, sound, std::nullopt, rig.recordings, 0,
                                                          rig.timeline->uptime()));
        // The phone answers in real time; the control looks on its own timeline.
        ASSERT_TRUE(waitUntil([&] { return rig.control->camera().recordingTake() == take; }));
        ASSERT_TRUE(rig.advanceUntil([&] { return started->done; }, 4));
        ASSERT_EQ(started->result.value_or(std::string("none")), std::nullopt);
    }
    void stop(const Uuid& take) {
        auto stopped = test::begin(rig.control->stopTake(take, rig.timeline->uptime()));
        ASSERT_TRUE(waitUntil([&] { return !rig.control->camera().recordingTake(); }));
        ASSERT_TRUE(rig.advanceUntil([&] { return stopped->done; }, 4));
    }
};

TEST(PreviewTakeRecorder, ATakeStoppedButNeverSavedLeavesNoWriterAndNoFileOnceTheNextBegins) {
    ThroughTheControl t;
    t.connect();
    const Uuid abandoned = Uuid::random(), next = Uuid::random();
    t.start(abandoned);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(rawOf(t.rig.recordings, abandoned)); }))
        << "the writer starts its file at the phone's next keyframe";
    t.stop(abandoned);
    EXPECT_FALSE(t.rig.control->camera().recordingTake());
    // The computer's take failed before its save; the next take begins.
    t.start(next);
    EXPECT_FALSE(t.recorder->hasWriter(abandoned));
    EXPECT_TRUE(t.recorder->hasWriter(next));
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(rawOf(t.rig.recordings, abandoned)); }));
    t.stop(next);
}

}  // namespace
}  // namespace quillaro
