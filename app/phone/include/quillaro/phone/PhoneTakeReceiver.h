#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <qcoro/qcorotask.h>

#include "quillaro/link-transport/TakeFetcher.h"
#include "quillaro/phone/PhoneTakeReceiving.h"

namespace quillaro {

// Copies the takes the paired phone offers onto this computer, one at a time: of every inventory
// and single offer it keeps the takes the book still waits for and whose copy is not there yet,
// books them, queues them, fetches each through the checksummed, resumable take fetcher, tells
// the book, has the keeper finish the take, and only then tells the phone the take arrived. An
// interrupted copy leaves its take waiting, to resume at the next offer; a copy that does not
// match the offer, or a take whose finishing fails, is marked failed. Main thread only.
class PhoneTakeReceiver final : public QObject, public PhoneTakeReceiving {
    Q_OBJECT

public:
    static constexpr std::int64_t chunkSize = 1'048'576;

    explicit PhoneTakeReceiver(TakeFetcher::Options fetching = {}, QObject* parent = nullptr);
    ~PhoneTakeReceiver() override;

    void setKeeper(Keeper keeper) override { keeper_ = std::move(keeper); }
    const std::map<Uuid, TransferProgress>& copies() const override { return copies_; }
    void setCopiesChanged(std::function<void()> changed) override { copiesChanged_ = std::move(changed); }
    void attach(std::shared_ptr<LinkConnection> connection, const std::filesystem::path& folder) override;
    void detach(const std::shared_ptr<LinkConnection>& connection) override;
    void receive(const LinkMessage& message) override;
    // Picks the wanted offers, books them and queues them.
    void offered(const std::vector<FileOffer>& offers);

    const std::vector<FileOffer>& queue() const { return queue_; }
    const std::optional<Uuid>& copying() const { return copying_; }
    bool isWorking() const { return isWorking_; }
    const std::optional<std::filesystem::path>& folder() const { return folder_; }

private:
    PhoneTakeKeeping* keeper() const { return keeper_ ? keeper_() : nullptr; }
    void enqueue(const std::vector<FileOffer>& offers);
    QCoro::Task<> runQueue();
    QCoro::Task<> fetchOne(FileOffer offer, std::shared_ptr<TakeFetcher> fetcher,
                           std::shared_ptr<LinkConnection> connection);
    void progressed(const Uuid& take, const TransferProgress& progress);
    void setCopy(const Uuid& take, std::optional<TransferProgress> progress);

    TakeFetcher::Options fetching_;
    Keeper keeper_;
    std::function<void()> copiesChanged_ = [] {};
    std::map<Uuid, TransferProgress> copies_;
    std::shared_ptr<TakeFetcher> fetcher_;
    std::optional<std::filesystem::path> folder_;
    std::shared_ptr<LinkConnection> connection_;
    std::vector<FileOffer> queue_;
    std::optional<Uuid> copying_;
    bool isWorking_ = false;
};

}  // namespace quillaro
