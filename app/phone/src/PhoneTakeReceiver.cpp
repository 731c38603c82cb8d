/*
 * Copies the phone's takes to the computer, one at a time, over the current link. Inventories and
 * single offers both end in offered(), which narrows them to the wanted takes, and enqueue()
 * starts runQueue() unless it already runs. fetchOne() fetches one file, lets the keeper finish it
 * and then tells the phone that it arrived. The receiver may be destroyed during an await, so the
 * coroutines check their QPointer before they touch a member again.
 */
#include "quillaro/phone/PhoneTakeReceiver.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>

#include "quillaro/link/TakeFetch.h"
#include "quillaro/platform/Files.h"
#include "QuietSend.h"

namespace quillaro {

namespace fs = std::filesystem;

PhoneTakeReceiver::PhoneTakeReceiver(TakeFetcher::Options fetching, QObject* parent)
    : QObject(parent), fetching_(std::move(fetching)) {}

PhoneTakeReceiver::~PhoneTakeReceiver() = default;

void PhoneTakeReceiver::attach(std::shared_ptr<LinkConnection> connection, const fs::path& folder) {
    try {
        files::createDirectories(folder);
    } catch (const std::exception&) {
        // The fetcher's own file work fails later, and the take is marked failed then.
    }
    connection_ = connection;
    folder_ = folder;
    fetcher_ = std::make_shared<TakeFetcher>(connection, folder, chunkSize, fetching_);
    // Offers of the former connection are dropped; the list request below asks the phone what it
    // has now.
    queue_.clear();
    sendQuietly(std::move(connection), LinkMessage::listTakes());
}

void PhoneTakeReceiver::detach(const std::shared_ptr<LinkConnection>& connection) {
    // A late close of an older connection must not tear down the newer one.
    if (connection != connection_) return;
    // A fetch that runs ends by itself once its connection has closed.
    connection_.reset();
    fetcher_.reset();
    queue_.clear();
}

void PhoneTakeReceiver::receive(const LinkMessage& message) {
    if (const auto* inventory = message.getIf<LinkKind::takeInventory>()) {
        offered(inventory->takes);
    } else if (const auto* offer = message.getIf<LinkKind::fileOffer>()) {
        offered({*offer});
    }
}

void PhoneTakeReceiver::offered(const std::vector<FileOffer>& offers) {
    PhoneTakeKeeping* book = keeper();
    if (book) book->adopt(offers);
    const std::vector<PhoneTake> waiting = book ? book->fetchable() : std::vector<PhoneTake>{};
    std::vector<FileOffer> wanted = TakeFetch::wanted(waiting, offers);
    const fs::path into = folder_ ? *folder_ : fs::temp_directory_path();
    // A take whose .mov already lies in the folder is not fetched a second time.
    std::erase_if(wanted, [&](const FileOffer& offer) { return files::exists(into / (offer.take.text() + ".mov")); });
    if (book)
        for (const FileOffer& offer : wanted) book->offered(offer);
    enqueue(wanted);
}

void PhoneTakeReceiver::enqueue(const std::vector<FileOffer>& offers) {
    for (const FileOffer& offer : offers) {
        // The phone may offer a take repeatedly; one being copied or already queued is not added
        // again.
        const bool known = copying_ == offer.take || std::any_of(queue_.begin(), queue_.end(), [&](const FileOffer& queued) {
                               return queued.take == offer.take;
                           });
        if (!known) queue_.push_back(offer);
    }
    // The running loop looks at the queue after each copy, so it picks up what was just added.
    if (isWorking_) return;
    // Set before the call, because a QCoro task runs at once up to its first suspension and may
    // even finish there; set afterwards, the flag could stay true with no loop running.
    isWorking_ = true;
    runQueue();
}

QCoro::Task<> PhoneTakeReceiver::runQueue() {
    const QPointer<PhoneTakeReceiver> self(this);
    while (!queue_.empty() && fetcher_ && connection_) {
        FileOffer offer = queue_.front();
        queue_.erase(queue_.begin());
        // Own references for this copy: detach() or attach() may replace the members while it
        // runs, and the next round uses whatever they hold then.
        std::shared_ptr<TakeFetcher> fetcher = fetcher_;
        std::shared_ptr<LinkConnection> connection = connection_;
        co_await fetchOne(std::move(offer), std::move(fetcher), std::move(connection));
        // Once the receiver is gone, isWorking_ must not be written either.
        if (!self) co_return;
    }
    isWorking_ = false;
}

QCoro::Task<> PhoneTakeReceiver::fetchOne(FileOffer offer, std::shared_ptr<TakeFetcher> fetcher,
                                          std::shared_ptr<LinkConnection> connection) {
    const QPointer<PhoneTakeReceiver> self(this);
    // Kept apart because the offer is moved into the fetch.
    const Uuid take = offer.take;
    copying_ = take;
    // Reported on the fetcher's thread; applied on the main thread while this copy runs.
    TakeFetcher::Progress progress = [self, take](const TransferProgress& report) {
        // Posted to the application object rather than to the receiver, so that self is looked at
        // only on the main thread, just before use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, take, report] {
                if (self) self->progressed(take, report);
            },
            Qt::QueuedConnection);
    };
    bool failed = false;
    try {
        const fs::path file = co_await fetcher->fetch(std::move(offer), std::move(progress));
        if (!self) co_return;
        PhoneTakeKeeping* book = keeper();
        // Without a keeper or a booked copy, the take is neither finished nor reported as
        // received.
        const std::optional<PhoneTake> copied = book ? book->copied(take) : std::nullopt;
        if (copied) {
            QCoro::Task<> finishing = book->finishTake(*copied, file);
            co_await std::move(finishing);
            if (!self) co_return;
            // Sent after finishing, so a finish that throws never tells the phone its take has
            // arrived.
            sendQuietly(connection, LinkMessage::takeReceived({take}));
        }
    } catch (const TakeFetchError& e) {
        // Interrupted or busy: the take stays waiting and resumes at the next offer.
        failed = e.kind() == TakeFetchError::Kind::checksumMismatch;
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self) co_return;
    if (failed)
        if (PhoneTakeKeeping* book = keeper()) book->failed(take);
    // Cleared before the progress entry goes: a report still queued then fails the test in
    // progressed() and cannot bring the entry back.
    copying_.reset();
    setCopy(take, std::nullopt);
}

void PhoneTakeReceiver::progressed(const Uuid& take, const TransferProgress& progress) {
    if (copying_ == take) setCopy(take, progress);
}

void PhoneTakeReceiver::setCopy(const Uuid& take, std::optional<TransferProgress> progress) {
    const auto held = copies_.find(take);
    if (!progress) {
        // No entry exists when a copy ended before its first report; nothing changed, so no one is
        // notified.
        if (held == copies_.end()) return;
        copies_.erase(held);
    } else {
        copies_.insert_or_assign(take, std::move(*progress));
    }
    copiesChanged_();
}

}  // namespace quillaro
