#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>

#include "quillaro/engine/Timeline.h"

class QSocketNotifier;

namespace quillaro {

class FolderWatch;

// Calls `changed` once for each batch of changes under a folder: 0.5 s after the first change
// of a batch, whatever came meanwhile included. Events are read on the main thread as they
// arrive; the watcher's own writes are not told apart from others'.
class DirectoryWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr auto latency = std::chrono::milliseconds(500);

    DirectoryWatcher(std::function<void()> changed, std::shared_ptr<Timeline> timeline, QObject* parent = nullptr);
    ~DirectoryWatcher() override;

    // Watches the folder from now on, in place of what was watched before. A folder that can't
    // be watched is left unwatched, without a message.
    void start(const std::filesystem::path& folder);
    bool isWatching() const { return watch_ != nullptr; }

private:
    void readEvents();
    void stop();

    std::function<void()> changed_;
    std::shared_ptr<Timeline> timeline_;
    std::unique_ptr<FolderWatch> watch_;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Batches are told apart by number: a wake-up of a stream that was replaced finds it stale.
    std::uint64_t stream_ = 0;
    bool batchOpen_ = false;
};

}  // namespace quillaro
