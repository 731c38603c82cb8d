// The fake phone's conversation without the network: what it reports, starts, stops, offers and
// settles, with its files checked by sha256sum.

#include "FakePhone.h"

#include <fstream>

#include <gtest/gtest.h>

#include "Command.h"
#include "ProgramOptions.h"
#include "ScratchFolder.h"
#include "quillaro/link/CaptureModes.h"

namespace quillaro::fakephone {
namespace {

// Calls the fake phone's conversation directly: each message given to receive returns the replies
// as a vector, so whole exchanges can be compared without waiting. Time comes from two functions
// the fixture supplies, one for the link clock in seconds and one for the date, which turns start
// times and durations into exact numbers. Takes are written to a scratch folder, where their size
// and digest are read back independently. Phones made by the fixture read its clocks through a
// pointer to it, so it has to outlive them. The last test covers the parsing of options and input
// lines.
struct Fixture {
    test::ScratchFolder folder;
    // Moved by hand in the tests. The phone asks for it through a function, so a change also
    // reaches a phone that already exists.
    double now = 1000;
    Date wall = json::dateFromReferenceSeconds(800000000);

    // Makes a new phone over the same folder at each call, so a second call acts like a restart of
    // the program on the files the first one left. By default a received take is deleted and its
    // file has 70000 bytes; no movie is given to copy from.
    FakePhone phone(bool keeps = false, std::int64_t size = 70000) {
        return FakePhone({folder.path(), size, keeps, std::nullopt}, [this] { return now; }, [this] { return wall; });
    }
};

std::string sha256sum(const std::filesystem::path& file) {
    const auto result = test::run("sha256sum " + test::shellQuoted(file.string()));
    // sha256sum prints 64 hexadecimal digits and then the file name, so the cut leaves just the
    // digest.
    return result.output.substr(0, 64);
}

// One fixed id for the tests below, so that the expected replies and file names can be written
// out.
const Uuid take = *Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");

TEST(FakePhone, ReportsWhatItsCameraOffers) {
    Fixture f;
    const auto reports = f.phone().reports();
    ASSERT_EQ(reports.size(), 3u);
    const auto* capabilities = reports[0].getIf<LinkKind::capabilities>();
    ASSERT_TRUE(capabilities);
    // 4K to 720p from the wide lens's formats; the 4:3 photo format offers nothing.
    const auto& wide = capabilities->lenses.at(0).modes;
    // The two ends show the order of the list: the largest resolution comes first, the smallest
    // last.
    EXPECT_EQ(wide.front().resolution, (CameraResolution{3840, 2160}));
    EXPECT_EQ(wide.back().resolution, (CameraResolution{1280, 720}));
    EXPECT_EQ(wide.back().frameRate, 120);
    EXPECT_EQ(reports[1], LinkMessage::settingsApplied(FakePhone::defaultSettings()));
    EXPECT_EQ(reports[2].which(), LinkKind::status);
}

TEST(FakePhone, ATakeFromStartToSettling) {
    // Both runs expect the same messages; what differs is whether the file is still there after
    // takeReceived.
    for (const bool keeps : {false, true}) {
        Fixture f;
        auto phone = f.phone(keeps);
        // A stamp of 0 against a clock of 1000 is not treated as stale here: no ping has come
        // before it, unlike in the stale-start test below.
        EXPECT_EQ(phone.receive(LinkMessage::startTake({take, 0})), std::vector{LinkMessage::takeStarted({take, 1000})});
        f.now = 1012.5;
        // A repeated start is answered with the same start time.
        EXPECT_EQ(phone.receive(LinkMessage::startTake({take, 0})), std::vector{LinkMessage::takeStarted({take, 1000})});
        const auto stopped = phone.receive(LinkMessage::stopTake({take, 0}));
        ASSERT_EQ(stopped.size(), 2u);
        // Counted from the first start, 1012.5 - 1000 = 12.5. Had the repeated start begun the
        // take anew, this would be 0.
        EXPECT_EQ(stopped[0], LinkMessage::takeStopped({take, 12.5}));
        // Points into stopped, which therefore has to stay alive for the rest of the iteration.
        const auto* offer = stopped[1].getIf<LinkKind::fileOffer>();
        ASSERT_TRUE(offer);
        const auto file = phone.fileOf(take);
        EXPECT_EQ(offer->byteCount, 70000);
        EXPECT_EQ(std::filesystem::file_size(file), 70000u);
        EXPECT_EQ(offer->sha256, sha256sum(file));
        EXPECT_EQ(offer->recordedAt, f.wall);
        EXPECT_EQ(phone.receive(LinkMessage::listTakes()), std::vector{LinkMessage::takeInventory({{*offer}})});

        EXPECT_TRUE(phone.receive(LinkMessage::takeReceived({take})).empty());
        EXPECT_EQ(std::filesystem::exists(file), keeps);
        // Empty in both runs, even where the file was kept: the inventory lists takes not yet
        // received, not files on the disk.
        EXPECT_EQ(phone.receive(LinkMessage::listTakes()), std::vector{LinkMessage::takeInventory({})});
        // The index outlives the process.
        EXPECT_EQ(f.phone().index(), phone.index());
    }
}

TEST(FakePhone, FilesAreTheSameForTheSameTake) {
    // Two fixtures mean two folders, so the phones have nothing in common but the take's id, the
    // size and the clock values.
    Fixture first, second;
    for (auto* f : {&first, &second}) {
        auto phone = f->phone(true, 5);
        phone.receive(LinkMessage::startTake({take, 0}));
        phone.receive(LinkMessage::stopTake({take, 0}));
    }
    EXPECT_EQ(sha256sum(first.folder / (take.text() + ".mov")), sha256sum(second.folder / (take.text() + ".mov")));
}

TEST(FakePhone, StaleStartsSettingsAndTheClosedCamera) {
    Fixture f;
    auto phone = f.phone();
    // Pings teach it the computer's clock, 200 s behind its own; a start stamped 2 s ago is dropped.
    EXPECT_EQ(phone.receive(LinkMessage::ping({800})), std::vector{LinkMessage::pong({800, 1000, 1000})});
    // The ping stamped 800 arrived at 1000, so the computer's time is now 800. A start stamped 798
    // is 2 s old and dropped; the one stamped 799 further down is 1 s old and accepted.
    EXPECT_TRUE(phone.receive(LinkMessage::startTake({take, 798})).empty());
    // The missing answer is not enough: the camera must not have begun to record either.
    EXPECT_EQ(phone.camera().recording, std::nullopt);

    auto wanted = FakePhone::defaultSettings();
    // One value that differs from the defaults is enough to tell later which settings the take was
    // filmed with.
    wanted.frameRate = 60;
    EXPECT_EQ(phone.receive(LinkMessage::setSettings(wanted)), std::vector{LinkMessage::settingsApplied(wanted)});
    // The same id as the dropped start, which shows that the drop left nothing in the way of a
    // later one.
    EXPECT_EQ(phone.receive(LinkMessage::startTake({take, 799})).size(), 1u);

    // A running take is ended in the ordinary way first, with its stop and its offer, and the
    // error comes last, so what was filmed can still be fetched.
    const auto closing = phone.closeCamera();
    ASSERT_EQ(closing.size(), 3u);
    EXPECT_EQ(closing[0].which(), LinkKind::takeStopped);
    EXPECT_EQ(closing[1].getIf<LinkKind::fileOffer>()->settings, wanted);
    EXPECT_EQ(closing[2], LinkMessage::error(LinkError::cameraClosed()));
    EXPECT_EQ(phone.receive(LinkMessage::startTake({Uuid::random(), 800})),
              std::vector{LinkMessage::error(LinkError::cameraClosed())});
    // The closed camera also holds for filming on the phone, which then yields no offer.
    EXPECT_TRUE(phone.recordOnPhone().empty());
}

TEST(FakePhone, TakesFilmedOnThePhone) {
    Fixture f;
    auto phone = f.phone();
    // One call films a whole take. Just the offer comes back, as no computer asked for a start or
    // a stop.
    const auto offered = phone.recordOnPhone();
    ASSERT_EQ(offered.size(), 1u);
    const auto* offer = offered[0].getIf<LinkKind::fileOffer>();
    ASSERT_TRUE(offer);
    // The phone picks the id itself, so the entry is looked up by the one in the offer.
    EXPECT_EQ(phone.index().entry(offer->take)->startedOnPhone, true);
    EXPECT_EQ(offer->sha256, sha256sum(phone.fileOf(offer->take)));
    EXPECT_EQ(phone.camera().recording, std::nullopt);
}

TEST(FakePhone, TakesServedFromAGivenMovieAndAWrongDigestOnce) {
    Fixture f;
    const auto movie = f.folder / "given.mov";
    std::ofstream(movie, std::ios::binary) << std::string(5000, 'm');
    // The phone gets a subfolder of its own, which keeps the given movie out of the folder it
    // manages.
    std::filesystem::create_directories(f.folder / "phone");
    // Built by hand because the fixture's helper passes no movie. The size of 70000 is overruled
    // by the movie, whose 5000 bytes the offer reports.
    FakePhone phone({f.folder / "phone", 70000, false, movie}, [&] { return f.now; }, [&] { return f.wall; });

    // Has to come before the recording it is meant for; the second take below is back to a true
    // digest.
    phone.offerWrongDigest();
    const auto wrong = *phone.recordOnPhone()[0].getIf<LinkKind::fileOffer>();
    const auto right = *phone.recordOnPhone()[0].getIf<LinkKind::fileOffer>();
    EXPECT_EQ(wrong.byteCount, 5000);
    // The file itself is an intact copy; what is wrong is the digest in the offer.
    EXPECT_EQ(sha256sum(phone.fileOf(wrong.take)), sha256sum(movie));
    EXPECT_NE(wrong.sha256, sha256sum(movie));
    // The wrong digest keeps the usual length, so it can be told by its value alone.
    EXPECT_EQ(wrong.sha256.size(), 64u);
    EXPECT_EQ(right.sha256, sha256sum(movie)) << "only the next take";
}

TEST(ProgramOptions, ParsesAndRefuses) {
    // All in one call, which also shows that a flag without a value, such as --decline, does not
    // swallow the option after it.
    const auto options = ProgramOptions::parse({"--state", "/tmp/p", "--decline", "--take-size", "42", "--keep-sent",
                                                "--keyring", "test.fake-phone", "--advertise", "--preview",
                                                "--take-movie", "/tmp/phone.mov", "--quarters"});
    EXPECT_EQ(options.state, std::filesystem::path("/tmp/p"));
    EXPECT_FALSE(options.accepts);
    EXPECT_EQ(options.takeSize, 42);
    EXPECT_TRUE(options.keepsSentCopies);
    EXPECT_TRUE(options.advertise);
    EXPECT_TRUE(options.sendsPreview);
    EXPECT_EQ(options.takeMovie, std::filesystem::path("/tmp/phone.mov"));
    EXPECT_FALSE(ProgramOptions::parse({}).sendsPreview);
    EXPECT_TRUE(options.filmsQuarters);
    EXPECT_FALSE(ProgramOptions::parse({}).filmsQuarters);
    EXPECT_EQ(options.keyringPrefix, "test.fake-phone");
    EXPECT_EQ(options.listen, "127.0.0.1");
    EXPECT_FALSE(options.wantsHelp);
    EXPECT_TRUE(ProgramOptions::parse({"--name", "Phone", "--help"}).wantsHelp);
    // Each of these throws; none falls back to a default. The third leaves --take-size without a
    // value at the end of the list.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--keyring", "com.tovanely.Quillaro"}, {"--take-size", "-1"}, {"--take-size"}, {"--what"}})
        EXPECT_THROW(ProgramOptions::parse(bad), Error) << bad[0];

    // Beyond loopback only inside a namespace of the tests' own.
    struct Listen {
        const char* address;
        bool outside, inside;  // whether it is taken
    };
    for (const auto& c : {Listen{"127.0.0.1", true, true}, Listen{"127.8.0.1", true, true}, Listen{"::1", true, true},
                          Listen{"0.0.0.0", false, true}, Listen{"10.231.1.1", false, true}, Listen{"::", false, true},
                          Listen{"localhost", false, false}, Listen{"", false, false}}) {
        for (const bool inside : {false, true}) {
            const bool taken = inside ? c.inside : c.outside;
            if (taken) {
                EXPECT_EQ(ProgramOptions::parse({"--listen", c.address}, inside).listen, c.address);
            } else {
                EXPECT_THROW(ProgramOptions::parse({"--listen", c.address}, inside), Error) << c.address << inside;
            }
        }
    }

    EXPECT_TRUE(std::holds_alternative<InputCommand::DropAfter>(InputCommand::parse("drop 4096")->value));
    EXPECT_EQ(std::get<InputCommand::DropAfter>(InputCommand::parse("drop 4096")->value).bytes, 4096);
    EXPECT_EQ(std::get<InputCommand::Rotate>(InputCommand::parse("rotate 270")->value).degrees, 270);
    EXPECT_EQ(std::get<InputCommand::ShortPiece>(InputCommand::parse("short-piece 131072")->value).offset, 131072);
    // Zero is a valid number, as in rotate 0 and short-piece 0; the list below refuses negative
    // ones.
    for (const char* line : {"close", "silent", "close-camera", "record", "wrong-digest", "rotate 0", "hold-files",
                             "send-files", "short-piece 0", "unasked"})
        EXPECT_TRUE(InputCommand::parse(line)) << line;
    // The whole line has to match: capitals count, an extra word spoils it, and a number can be
    // out of range, as 70000 is for rotate while 270 is taken.
    for (const char* line : {"", "drop", "drop x", "drop 1 2", "close now", "Close", "rotate", "rotate -90",
                             "rotate 90 1", "rotate 70000", "hold-files now", "short-piece", "short-piece -1",
                             "short-piece 1 2", "unasked 8"})
        EXPECT_FALSE(InputCommand::parse(line)) << line;
}

}  // namespace
}  // namespace quillaro::fakephone
