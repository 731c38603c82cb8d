// Copying takes from the fake phone on loopback TLS: chunks asked for and appended in order, the
// partial file resumed, every result checked with sha256sum; the watchdog on a manual clock, a
// link that drops in the middle of a copy, a chunk that does not fit its range, chunks nobody asked
// for, and the offers that can never be copied.

#include "quillaro/link-transport/TakeFetcher.h"

#include <fstream>
#include <mutex>

#include "ComputerSide.h"
#include "LogLines.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::FakePhoneProcess;

constexpr std::int64_t chunk = 65'536;
const std::string emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// One fetch run on the main thread's events: its progress reports (made on the fetcher's thread)
// and, once it has ended, its file or its error.
struct FetchState {
    std::mutex mutex;
    std::vector<TransferProgress> reports;
    std::optional<std::filesystem::path> file;
    std::exception_ptr error;
    bool ended = false;
};

QCoro::Task<> runFetch(TakeFetcher* fetcher, FileOffer offer, std::shared_ptr<FetchState> state) {
    // Made beside the co_await: GCC 12 destroys a lambda made inside one twice.
    TakeFetcher::Progress progress = [state](const TransferProgress& report) {
        std::lock_guard lock(state->mutex);
        state->reports.push_back(report);
    };
    try {
        state->file = co_await fetcher->fetch(std::move(offer), std::move(progress));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->ended = true;
}

struct Fetch {
    std::shared_ptr<FetchState> state = std::make_shared<FetchState>();

    Fetch(TakeFetcher& fetcher, FileOffer offer) { runFetch(&fetcher, std::move(offer), state); }
    bool ended(std::chrono::milliseconds bound = 60s) const {
        return test::waitUntil([&] { return state->ended; }, bound);
    }
    std::vector<TransferProgress> reports() const {
        std::lock_guard lock(state->mutex);
        return state->reports;
    }
    std::string describe() const {
        std::string text = "no error";
        if (!state->error) return text;
        try {
            std::rethrow_exception(state->error);
        } catch (const std::exception& e) {
            text = e.what();
        }
        return text;
    }
    std::optional<TakeFetchError::Kind> failure() const {
        std::optional<TakeFetchError::Kind> kind;
        if (!state->error) return kind;
        try {
            std::rethrow_exception(state->error);
        } catch (const TakeFetchError& e) {
            kind = e.kind();
        } catch (...) {
        }
        return kind;
    }
};

std::string digestOf(std::filesystem::path file) { return test::sha256sum(file); }

void copyPrefix(const std::filesystem::path& from, const std::filesystem::path& to, std::int64_t bytes) {
    std::ifstream in(from, std::ios::binary);
    std::string data(static_cast<std::size_t>(bytes), '\0');
    in.read(data.data(), bytes);
    data.resize(static_cast<std::size_t>(in.gcount()));
    std::ofstream(to, std::ios::binary) << data;
}

// A paired fake phone whose takes are `size` bytes, and the computer's folder for copies.
struct PhoneCopy {
    explicit PhoneCopy(std::int64_t size)
        : phone({"--state", state.path().string(), "--take-size", std::to_string(size)}),
          peer(test::pair(phone)),
          link(test::link(phone, peer)) {}

    // A take filmed on the phone and offered at once.
    FileOffer record() {
        phone.write("record");
        const auto offered = link.next(LinkKind::fileOffer);
        if (!offered) throw std::runtime_error("The phone offered no take.");
        return *offered->getIf<LinkKind::fileOffer>();
    }
    std::filesystem::path phoneFile(const FileOffer& offer) const { return state / (offer.take.text() + ".mov"); }
    std::filesystem::path partial(const FileOffer& offer) const { return folder / (offer.take.text() + ".partial"); }
    std::filesystem::path finished(const FileOffer& offer) const { return folder / (offer.take.text() + ".mov"); }

    // The requests the phone heard, each as its indices ("2,3"), once everything sent on the
    // link before has reached it.
    std::vector<std::string> requestsHeard() { return requestsHeard(link); }
    std::vector<std::string> requestsHeard(test::Link& over) {
        const double stamp = ++pings;
        over.send(LinkMessage::ping({stamp}));
        char line[64];
        std::snprintf(line, sizeof line, "ping %.17g", stamp);
        std::vector<std::string> requests;
        test::waitUntil([&] {
            const auto lines = phone.lines();
            return std::find(lines.begin(), lines.end(), std::string("heard ") + line) != lines.end();
        });
        for (const auto& l : phone.lines())
            if (l.starts_with("heard requestChunks ")) requests.push_back(l.substr(20));
        return requests;
    }

    test::ScratchFolder state, folder;
    FakePhoneProcess phone;
    PairedPeer peer;
    test::Link link;
    int pings = 0;
};

// Lets the watchdog look `checks` times, one look at a time: each is set up again once the one
// before has looked. The last look of a copy that ended before is still due with the first.
void lookAgain(ManualLinkTimer& timer, const Fetch& fetch, int checks) {
    for (int i = 0; i < checks; ++i) {
        ASSERT_TRUE(test::waitUntil([&] { return timer.pending() >= 1; }));
        timer.advance(TakeFetcher::stallCheck);
        ASSERT_TRUE(test::waitUntil([&] { return timer.pending() == 1 || fetch.state->ended; }));
    }
}

TEST(TakeFetcher, CopiesAnOfferResumingTheWholeChunksOnDisk) {
    PhoneCopy copy(3 * chunk + 1000);
    TakeFetcher fetcher(copy.link.connection, copy.folder.path(), chunk);
    struct Case {
        const char* name;
        // Puts what an earlier copy left beside the folder; gives the bytes expected to be kept.
        std::function<std::int64_t(const std::filesystem::path& phoneFile, const std::filesystem::path& partial)> left;
        std::vector<std::string> requests;
    };
    const std::int64_t size = 3 * chunk + 1000;
    const std::vector<Case> cases{
        {"nothing yet", [](auto&, auto&) { return std::int64_t(0); }, {"0,1,2,3"}},
        {"the whole file", [&](auto& from, auto& to) { copyPrefix(from, to, size); return size; }, {}},
        {"longer than the offer",
         [&](auto& from, auto& to) {
             copyPrefix(from, to, size);
             std::ofstream(to, std::ios::binary | std::ios::app) << "extra";
             return std::int64_t(0);
         },
         {"0,1,2,3"}},
        {"two and a half chunks",
         [](auto& from, auto& to) {
             copyPrefix(from, to, 2 * chunk + chunk / 2);
             return 2 * chunk;
         },
         {"2,3"}},
    };
    std::size_t heardBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto offer = copy.record();
        const auto kept = c.left(copy.phoneFile(offer), copy.partial(offer));
        Fetch fetch(fetcher, offer);
        ASSERT_TRUE(fetch.ended());
        ASSERT_TRUE(fetch.state->file) << fetch.describe();
        EXPECT_EQ(*fetch.state->file, copy.finished(offer));
        EXPECT_EQ(digestOf(*fetch.state->file), offer.sha256);
        EXPECT_FALSE(std::filesystem::exists(copy.partial(offer)));
        const auto reports = fetch.reports();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front().copied(), kept);
        EXPECT_EQ(reports.back().copied(), size);
        EXPECT_EQ(reports.back().percent(), 100);
        if (kept == size) {
            EXPECT_EQ(reports.size(), 1u);
        }
        const auto heard = copy.requestsHeard();
        EXPECT_EQ(std::vector<std::string>(heard.begin() + long(heardBefore), heard.end()), c.requests);
        heardBefore = heard.size();
    }
    {
        SCOPED_TRACE("an empty take");
        FileOffer empty = copy.record();
        empty.take = Uuid::random();
        empty.byteCount = 0;
        empty.sha256 = emptyDigest;
        Fetch fetch(fetcher, empty);
        ASSERT_TRUE(fetch.ended());
        ASSERT_TRUE(fetch.state->file);
        EXPECT_EQ(std::filesystem::file_size(*fetch.state->file), 0u);
        EXPECT_EQ(fetch.reports().size(), 1u);
        EXPECT_EQ(copy.requestsHeard().size(), heardBefore);
    }
}

TEST(TakeFetcher, ADigestInAnotherFormFailsBeforeAnyFileIsMade) {
    PhoneCopy copy(chunk + 10);
    TakeFetcher fetcher(copy.link.connection, copy.folder.path(), chunk);
    const auto offer = copy.record();
    std::string upper = offer.sha256;
    for (auto& c : upper) c = char(std::toupper(c));
    for (const std::string& digest : {upper, offer.sha256.substr(1), offer.sha256 + "0", std::string(64, 'g'), std::string()}) {
        SCOPED_TRACE(digest);
        FileOffer odd = offer;
        odd.sha256 = digest;
        Fetch fetch(fetcher, odd);
        ASSERT_TRUE(fetch.ended());
        EXPECT_EQ(fetch.failure(), TakeFetchError::Kind::checksumMismatch);
        EXPECT_TRUE(std::filesystem::is_empty(copy.folder.path()));
    }
    EXPECT_TRUE(copy.requestsHeard().empty());
    // The same take with its true digest is copied.
    Fetch fetch(fetcher, offer);
    ASSERT_TRUE(fetch.ended());
    ASSERT_TRUE(fetch.state->file);
    EXPECT_EQ(digestOf(*fetch.state->file), offer.sha256);
}

TEST(TakeFetcher, AFileThatDoesNotMatchItsOfferFails) {
    PhoneCopy copy(3 * chunk + 1000);
    TakeFetcher fetcher(copy.link.connection, copy.folder.path(), chunk);
    {
        SCOPED_TRACE("a digest that differs");
        auto offer = copy.record();
        offer.sha256 = emptyDigest;
        Fetch fetch(fetcher, offer);
        ASSERT_TRUE(fetch.ended());
        EXPECT_EQ(fetch.failure(), TakeFetchError::Kind::checksumMismatch);
        EXPECT_FALSE(std::filesystem::exists(copy.partial(offer)));
        EXPECT_FALSE(std::filesystem::exists(copy.finished(offer)));
    }
    {
        // Only the chunks after it are asked for; the digest still reads the whole file.
        SCOPED_TRACE("a kept chunk that differs from the phone's");
        const auto offer = copy.record();
        copyPrefix(copy.phoneFile(offer), copy.partial(offer), 2 * chunk);
        std::fstream kept(copy.partial(offer), std::ios::binary | std::ios::in | std::ios::out);
        kept.seekg(chunk + 17);
        const char byte = char(kept.get());
        kept.seekp(chunk + 17);
        kept.put(char(byte ^ 0x01));
        kept.close();
        Fetch fetch(fetcher, offer);
        ASSERT_TRUE(fetch.ended());
        EXPECT_EQ(fetch.failure(), TakeFetchError::Kind::checksumMismatch);
        EXPECT_EQ(fetch.reports().front().copied(), 2 * chunk);
        EXPECT_FALSE(std::filesystem::exists(copy.partial(offer)));
        EXPECT_FALSE(std::filesystem::exists(copy.finished(offer)));
    }
}

TEST(TakeFetcher, ASecondFetchIsBusyAndLeavesTheFirstAlone) {
    PhoneCopy copy(3 * chunk);
    TakeFetcher fetcher(copy.link.connection, copy.folder.path(), chunk);
    const auto first = copy.record(), second = copy.record();
    Fetch running(fetcher, first);
    Fetch refused(fetcher, second);
    ASSERT_TRUE(refused.ended());
    EXPECT_EQ(refused.failure(), TakeFetchError::Kind::busy);
    EXPECT_TRUE(refused.reports().empty());
    EXPECT_FALSE(std::filesystem::exists(copy.partial(second)));
    ASSERT_TRUE(running.ended());
    ASSERT_TRUE(running.state->file);
    EXPECT_EQ(digestOf(*running.state->file), first.sha256);
}

TEST(TakeFetcher, AStallEndsTheCopyAndOnlyChunksOfItsOwnTakeKeepItAlive) {
    PhoneCopy copy(2 * chunk);
    auto timer = std::make_shared<ManualLinkTimer>();
    TakeFetcher fetcher(copy.link.connection, copy.folder.path(), chunk, {timer});
    const auto other = copy.record();
    // The phone holds two chunks of it, so the third it was offered never comes.
    auto offer = copy.record();
    offer.byteCount = 3 * chunk;
    Fetch fetch(fetcher, offer);
    ASSERT_TRUE(test::waitUntil([&] { return fetch.reports().size() == 3; }));
    const auto advance = [&](int checks) { lookAgain(*timer, fetch, checks); };

    // A chunk it already has, asked for again: refused, but a sign of life that is reported.
    advance(7);
    EXPECT_FALSE(fetch.state->ended) << "14 s without a chunk";
    copy.link.send(LinkMessage::requestChunks({offer.take, chunk, {0}}));
    ASSERT_TRUE(test::waitUntil([&] { return fetch.reports().size() == 4; }));
    EXPECT_EQ(fetch.reports().back().copied(), 2 * chunk);
    advance(7);
    EXPECT_FALSE(fetch.state->ended) << "14 s after the repeated chunk";

    // A chunk of another take is no sign of life of this one.
    copy.link.send(LinkMessage::requestChunks({other.take, chunk, {0}}));
    test::waitUntil([] { return false; }, 300ms);
    advance(1);
    ASSERT_TRUE(fetch.ended());
    EXPECT_EQ(fetch.failure(), TakeFetchError::Kind::interrupted);
    EXPECT_EQ(fetch.reports().size(), 4u);
    EXPECT_EQ(std::filesystem::file_size(copy.partial(offer)), std::uintmax_t(2 * chunk)) << "kept for the next try";
}

TEST(TakeFetcher, AChunkThatDoesNotFitItsRangeIsRefusedUntilTheWatchdogEndsTheCopy) {
    PhoneCopy copy(4 * chunk);
    auto timer = std::make_shared<ManualLinkTimer>();
    TakeFetcher fetcher(copy.link.connection, copy.folder.path(), chunk, {timer});
    struct Case {
        const char* name;
        // Makes the phone send its third chunk at another length than its range.
        std::function<void(const FileOffer&)> spoil;
        // Whether the phone sends the fourth chunk, which then waits behind the refused one.
        bool fourthComes;
        // Whether the phone serves the whole file once asked again.
        bool resumes;
    };
    const std::vector<Case> cases{
        {"one byte short",
         [&](const FileOffer&) {
             copy.phone.write("short-piece " + std::to_string(2 * chunk));
             ASSERT_TRUE(copy.phone.waitForLine("short piece"));
         },
         true, true},
        {"the phone's file shorter than its offer",
         [&](const FileOffer& offer) { std::filesystem::resize_file(copy.phoneFile(offer), 2 * chunk + chunk / 2); },
         false, false},
    };
    std::size_t heardBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto offer = copy.record();
        c.spoil(offer);
        Fetch fetch(fetcher, offer);
        // The first report, then one for each chunk that came, the refused one included.
        const std::size_t reports = c.fourthComes ? 5 : 4;
        ASSERT_TRUE(test::waitUntil([&] { return fetch.reports().size() == reports; }));
        EXPECT_EQ(fetch.reports().back().copied(), 2 * chunk);
        lookAgain(*timer, fetch, 7);
        EXPECT_FALSE(fetch.state->ended) << "refused, not failed, and nothing changed";
        EXPECT_EQ(std::filesystem::file_size(copy.partial(offer)), std::uintmax_t(2 * chunk));
        lookAgain(*timer, fetch, 1);
        ASSERT_TRUE(fetch.ended());
        EXPECT_EQ(fetch.failure(), TakeFetchError::Kind::interrupted);
        EXPECT_EQ(fetch.reports().size(), reports);
        EXPECT_EQ(std::filesystem::file_size(copy.partial(offer)), std::uintmax_t(2 * chunk)) << "kept for the next try";
        auto heard = copy.requestsHeard();
        EXPECT_EQ(std::vector<std::string>(heard.begin() + long(heardBefore), heard.end()),
                  (std::vector<std::string>{"0,1,2,3"}))
            << "the refused chunk is never asked for again in the same fetch";
        heardBefore = heard.size();
        if (!c.resumes) continue;

        Fetch again(fetcher, offer);
        ASSERT_TRUE(again.ended());
        ASSERT_TRUE(again.state->file) << again.describe();
        EXPECT_EQ(again.reports().front().copied(), 2 * chunk);
        EXPECT_EQ(digestOf(*again.state->file), offer.sha256);
        heard = copy.requestsHeard();
        EXPECT_EQ(std::vector<std::string>(heard.begin() + long(heardBefore), heard.end()),
                  (std::vector<std::string>{"2,3"}));
        heardBefore = heard.size();
    }
}

TEST(TakeFetcher, ChunksNobodyAskedForAreDroppedAndCounted) {
    constexpr std::int64_t chunks = 64;
    PhoneCopy copy(chunks * chunk);
    TakeFetcher fetcher(copy.link.connection, copy.folder.path(), chunk);
    test::LogLines log("link");
    // The first request is answered with the other 56 chunks ahead of the eight asked for, so all
    // of them come while chunk 0 is still missing.
    copy.phone.write("unasked");
    ASSERT_TRUE(copy.phone.waitForLine("unasked"));
    const auto offer = copy.record();
    Fetch fetch(fetcher, offer);
    ASSERT_TRUE(fetch.ended());
    ASSERT_TRUE(fetch.state->file) << fetch.describe();
    EXPECT_EQ(digestOf(*fetch.state->file), offer.sha256);
    std::vector<std::string> counted;
    for (const auto& line : log.lines())
        if (line.starts_with("Mac dropped ")) counted.push_back(line);
    ASSERT_EQ(counted.size(), 1u);
    long dropped = -1, waited = -1;
    ASSERT_EQ(std::sscanf(counted[0].c_str(), ("Mac dropped %ld chunks of " + offer.take.text() +
                                               " nobody asked for; at most %ld bytes waited").c_str(),
                          &dropped, &waited),
              2)
        << counted[0];
    EXPECT_EQ(dropped, chunks - TakeFetcher::window);
    // Chunks asked for may still wait behind a late one (the window counts only those in flight),
    // but the 56 nobody asked for never do.
    EXPECT_LT(waited, (chunks - TakeFetcher::window) * chunk) << "only chunks asked for wait in memory";
}

TEST(TakeFetcher, ALinkDroppedInTheMiddleResumesOnANewConnection) {
    constexpr std::int64_t size = 64 * 1024 * 1024, bigChunk = 1'048'576;
    PhoneCopy copy(size);
    const auto offer = copy.record();
    std::int64_t kept = 0;
    {
        TakeFetcher fetcher(copy.link.connection, copy.folder.path(), bigChunk);
        copy.phone.write("drop " + std::to_string(size / 2));
        ASSERT_TRUE(copy.phone.waitForLine("dropping"));
        Fetch fetch(fetcher, offer);
        ASSERT_TRUE(fetch.ended());
        EXPECT_EQ(fetch.failure(), TakeFetchError::Kind::interrupted);
        kept = std::int64_t(std::filesystem::file_size(copy.partial(offer)));
        EXPECT_GT(kept, 0);
        EXPECT_LE(kept, size / 2);
        EXPECT_EQ(kept % bigChunk, 0) << "only whole chunks are appended";
        // Closed for good once its frames ended.
        Fetch again(fetcher, offer);
        ASSERT_TRUE(again.ended());
        EXPECT_EQ(again.failure(), TakeFetchError::Kind::interrupted);
        EXPECT_TRUE(again.reports().empty());
    }
    auto relink = test::link(copy.phone, copy.peer);
    TakeFetcher fetcher(relink.connection, copy.folder.path(), bigChunk);
    Fetch fetch(fetcher, offer);
    ASSERT_TRUE(fetch.ended());
    ASSERT_TRUE(fetch.state->file) << fetch.describe();
    EXPECT_EQ(fetch.reports().front().copied(), kept);
    EXPECT_EQ(digestOf(*fetch.state->file), offer.sha256);
    EXPECT_EQ(digestOf(copy.phoneFile(offer)), offer.sha256);
    const auto requests = copy.requestsHeard(relink);
    const std::string firstAfter = std::to_string(kept / bigChunk) + ",";
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const std::string& r) { return r.starts_with(firstAfter); }))
        << "the new connection asks from chunk " << kept / bigChunk;
}

}  // namespace
}  // namespace quillaro
