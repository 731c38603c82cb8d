// The update feed: the maker's signature, the announcement in it, release numbers, and the
// build settings that say where to look.

#include <gtest/gtest.h>

#include "EnvironmentFixture.h"
#include "quillaro/shell/ShellTexts.h"
#include "quillaro/shell/UpdateFeed.h"
#include "quillaro/shell/UpdateSettings.h"
#include "quillaro/shell/Updater.h"
#include "support/FeedSigner.h"

using namespace quillaro;
using namespace quillaro::testing;

// Tests the update check from its smallest part upwards: release numbers, the signed envelope, the
// announcement inside it, the outcome drawn from both, and the settings that name the feed and its
// key. Test signers create keys, announcements and signatures on the spot, so no network or fixed
// key is needed. The signature is judged before the announcement is read, and the two error kinds
// keep these stages apart. The last test changes environment variables and reads the settings
// again.
TEST(UpdateVersion, ReleaseNumbersCompareByTheirParts) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"0.2.0", "0.1.0", 1}, {"0.1.0", "0.1.0", 0}, {"0.1", "0.1.0", 0},    {"0.10.0", "0.9.9", 1},
        {"1", "0.99.99", 1},   {"0.1.0", "0.1.1", -1}, {"2.0.0.1", "2.0", 1}, {"007", "7.0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdateVersion::compare(c.a, c.b), c.order) << c.a << " against " << c.b;
    // Empty parts, signs, letters and suffixes make the whole number unusable rather than being
    // skipped. A single part of ten digits is refused as well.
    for (const char* bad : {"", "1.", ".1", "1..2", "v1.2", "1.2-beta", "-1", "+1", "1.2.a", "1234567890"}) {
        EXPECT_EQ(UpdateVersion::parts(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(UpdateVersion::parts("0.12.3"), (std::vector<long>{0, 12, 3}));
}

TEST(UpdateFeed, OnlyTheMakersSignatureOverTheExactTextCounts) {
    const FeedSigner maker;
    // A second signer has a key of its own, so its signature over the same text must not count.
    const FeedSigner stranger;
    const QByteArray text = FeedSigner::announcement("0.2.0", "https://tovanely.com/quillaro/0.2.0");
    const UpdateFeed feed = UpdateFeed::verified(FeedSigner::envelope(text, maker.sign(text)), maker.publicKey());
    EXPECT_EQ(feed.version, "0.2.0");
    EXPECT_EQ(feed.page, QUrl("https://tovanely.com/quillaro/0.2.0"));

    QByteArray altered = text;
    // The altered text is as long as the signed one and still well formed, so nothing but the
    // signature check can turn it down.
    altered.replace("0.2.0\"", "9.2.0\"");
    struct Case {
        const char* name;
        QByteArray body;
        UpdateError::Kind kind;
    };
    // A body that is not a JSON object is unreadable. Once it is an object, a signature that is
    // missing, malformed, cut short or made for something else gives not signed, and so does a
    // bare announcement without its envelope.
    const Case cases[] = {
        {"signed by another key", FeedSigner::envelope(text, stranger.sign(text)), UpdateError::Kind::notSigned},
        {"a text changed after signing", FeedSigner::envelope(altered, maker.sign(text)), UpdateError::Kind::notSigned},
        {"no signature", R"({"signed":"{\"version\":\"0.2.0\",\"page\":\"https://tovanely.com\"}"})",
         UpdateError::Kind::notSigned},
        {"an announcement without an envelope", text, UpdateError::Kind::notSigned},
        {"a signature that is no base64", R"({"signed":"{}","signature":"%%%"})", UpdateError::Kind::notSigned},
        {"a cut signature", FeedSigner::envelope(text, maker.sign(text).left(63)), UpdateError::Kind::notSigned},
        {"no JSON", "<rss/>", UpdateError::Kind::unreadable},
        {"a list", "[]", UpdateError::Kind::unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            UpdateFeed::verified(c.body, maker.publicKey());
            // Reached only if the call returned without throwing. It records a failure and lets
            // the remaining cases run.
            ADD_FAILURE() << "accepted";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

TEST(UpdateFeed, ASignedAnnouncementMustNameAReleaseAndASecurePage) {
    const FeedSigner maker;
    // These texts carry a genuine signature from the maker, so the refusal comes from their
    // content: a version that is no release number or no string, a page that is not https or has
    // no host, a missing version, or no JSON at all. A valid signature alone is therefore not
    // enough.
    const QByteArray signedButWrong[] = {
        FeedSigner::announcement("next", "https://tovanely.com"),
        FeedSigner::announcement("0.2.0", "http://tovanely.com/quillaro"),
        FeedSigner::announcement("0.2.0", "file:///tmp/quillaro"),
        FeedSigner::announcement("0.2.0", "https://"),
        R"({"version":2,"page":"https://tovanely.com"})",
        R"({"page":"https://tovanely.com"})",
        "not json",
    };
    for (const QByteArray& text : signedButWrong) {
        try {
            UpdateFeed::verified(FeedSigner::envelope(text, maker.sign(text)), maker.publicKey());
            ADD_FAILURE() << text.toStdString();
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.kind(), UpdateError::Kind::unreadable) << text.toStdString();
        }
    }
}

TEST(UpdateFeed, TheOutcomeOffersOnlyANewerSignedRelease) {
    const FeedSigner maker;
    EXPECT_EQ(Updater::judge(maker.feed("0.2.0"), maker.publicKey(), "0.1.0"),
              (UpdateOutcome{UpdateAvailable{"0.2.0", QUrl("https://tovanely.com/quillaro/releases"), "0.1.0"}}));
    // An equal and an older release both count as up to date, and the result carries the running
    // version, not the one in the feed.
    EXPECT_EQ(Updater::judge(maker.feed("0.1.0"), maker.publicKey(), "0.1.0"), (UpdateOutcome{UpToDate{"0.1.0"}}));
    EXPECT_EQ(Updater::judge(maker.feed("0.0.9"), maker.publicKey(), "0.1.0"), (UpdateOutcome{UpToDate{"0.1.0"}}));
    // A failed signature reaches the caller as an outcome with a message, not as an exception.
    EXPECT_EQ(Updater::judge(maker.feed("0.2.0"), FeedSigner().publicKey(), "0.1.0"),
              (UpdateOutcome{UpdateCheckFailed{ShellTexts::feedNotSigned}}));
}

TEST(UpdateSettings, TheFeedNeedsASecureAddressAndAWholeKey) {
    const QString key = FeedSigner().publicKeyBase64();
    // The spaces around the address are trimmed before it is parsed.
    const auto settings = UpdateSettings::from(" https://tovanely.com/quillaro/feed.json ", "tovanely.com", key);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->feed, QUrl("https://tovanely.com/quillaro/feed.json"));
    // The key arrives as base64 and is kept decoded, as 32 bytes.
    EXPECT_EQ(settings->publicKey.size(), 32);
    // Plain http passes for the numeric loopback address, while the name localhost is refused
    // below.
    EXPECT_TRUE(UpdateSettings::from("http://127.0.0.1:8080/feed.json", "tovanely.com", key));
    // With no domain given, the feed's host takes its place.
    EXPECT_EQ(UpdateSettings::from("https://updates.example/feed", "", key)->domain, "updates.example");
    // In order: no address, plain http to an outside host, plain http to localhost, another
    // scheme, and an address that carries a user name and password.
    for (const QString& refused : {QString(), QString("http://tovanely.com/feed"), QString("http://localhost/feed"),
                                   QString("ftp://tovanely.com/feed"), QString("https://me:pw@tovanely.com/feed")}) {
        EXPECT_FALSE(UpdateSettings::from(refused, "tovanely.com", key)) << refused.toStdString();
    }
    EXPECT_FALSE(UpdateSettings::from("https://tovanely.com/feed", "tovanely.com", ""));
    // Twenty base64 characters decode to 15 bytes, short of the 32 a key needs.
    EXPECT_FALSE(UpdateSettings::from("https://tovanely.com/feed", "tovanely.com", key.left(20)));
    EXPECT_FALSE(UpdateSettings::from("https://tovanely.com/feed", "tovanely.com", "not*base64"));
}

TEST(UpdateSettings, TheEnvironmentOverridesTheBuild) {
    test::ScopedEnvironment environment;
    // Clears both variables first, so a value set on the machine running the test cannot hide what
    // the build itself contains.
    environment.set("QUILLARO_UPDATE_FEED", std::nullopt);
    environment.set("QUILLARO_UPDATE_PUBLIC_KEY", std::nullopt);
    EXPECT_FALSE(UpdateSettings::current()) << "this build has no feed";
    environment.set("QUILLARO_UPDATE_FEED", "https://tovanely.com/quillaro/feed.json");
    environment.set("QUILLARO_UPDATE_PUBLIC_KEY", FeedSigner().publicKeyBase64().toStdString());
    environment.set("QUILLARO_UPDATE_DOMAIN", "releases.tovanely.com");
    // The variables are read on each call, so this one sees the values set since the first.
    const auto settings = UpdateSettings::current();
    ASSERT_TRUE(settings);
    // This domain differs from the feed's host, which shows that it came from the variable and not
    // from the fallback to the host.
    EXPECT_EQ(settings->domain, "releases.tovanely.com");
}
