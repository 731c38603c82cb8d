#pragma once

#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quillaro/link/PreviewTake.h"
#include "quillaro/takes/PhoneTakeControl.h"

namespace quillaro::test {

// The paired phone's camera as the controller and the takes list see it: answers the test chose,
// a start that can be held until the test answers it, every call kept, and the ledger's and the
// receiver's view of the phone's takes as the test sets them.
class FakePhone final : public PhoneTakeControl {
public:
    struct Start {
        Uuid take;
        std::filesystem::path sound;
        std::optional<RecordedScript> script;
        std::filesystem::path recordings;
        int pictureDelay = 0;
        double macTime = 0;
    };
    struct Note {
        std::filesystem::path folder;
        Uuid take;
        double at = 0;
    };

    std::optional<std::string> notReady;
    std::optional<std::string> refusal;  // the answer to a start
    bool holdStart = false;
    std::filesystem::path ledger;
    std::vector<Start> starts;
    std::vector<std::pair<Uuid, double>> stops;
    std::vector<Uuid> previews;
    std::vector<Note> notes;
    // What the computer's recorder was doing when the phone was asked to start.
    std::function<void()> onStart;

    std::optional<std::string> notReadyReason() const override { return notReady; }
    QCoro::Task<std::optional<std::string>> startTake(Uuid take, std::filesystem::path sound,
                                                      std::optional<RecordedScript> script,
                                                      std::filesystem::path recordings, int pictureDelay,
                                                      double macTime) override {
        starts.push_back({take, sound, script, recordings, pictureDelay, macTime});
        if (onStart) onStart();
        if (holdStart) {
            pending_ = std::make_shared<QPromise<void>>();
            pending_->start();
            auto future = pending_->future();
            co_await future;
        }
        co_return refusal;
    }
    // Lets a held start answer.
    void answer() {
        if (!pending_) return;
        auto pending = std::move(pending_);
        pending->finish();
    }
    bool isHolding() const { return pending_ != nullptr; }
    QCoro::Task<> stopTake(Uuid take, double at) override {
        stops.emplace_back(take, at);
        co_return;
    }
    QCoro::Task<> savePreviewTake(Uuid take) override {
        previews.push_back(take);
        co_return;
    }
    std::filesystem::path ledgerFolder() const override { return ledger; }
    void noteSoundStarted(const std::filesystem::path& folder, Uuid take, double at) override {
        notes.push_back({folder, take, at});
    }

    // The ledger: each take's script, the takes with a saved preview file, the failed ones.
    std::map<Uuid, std::string> scripts;
    std::set<Uuid> withPreview;
    std::set<Uuid> failed;

    // A copy of the take's file moves on (or, with nothing, ends), as the receiver reports it.
    void setCopy(const Uuid& take, std::optional<TransferProgress> progress) {
        if (progress) {
            copying_.insert_or_assign(take, *progress);
        } else {
            copying_.erase(take);
        }
        notifyCopiesChanged();
    }
    std::string previewCaption(const Uuid& take) const override {
        const auto running = copy(take);
        return PreviewTake::caption(running ? std::optional<int>(running->percent()) : std::nullopt, failed.contains(take));
    }
    std::optional<TransferProgress> copy(const Uuid& take) const override {
        const auto found = copying_.find(take);
        if (found == copying_.end()) return std::nullopt;
        return found->second;
    }
    std::vector<std::pair<Uuid, TransferProgress>> copies(const std::string& script) const override {
        std::vector<std::pair<Uuid, TransferProgress>> result;
        for (const auto& [take, progress] : copying_) {
            const auto named = scripts.find(take);
            if (named != scripts.end() && named->second == script && !withPreview.contains(take)) {
                result.emplace_back(take, progress);
            }
        }
        return result;
    }

private:
    std::shared_ptr<QPromise<void>> pending_;
    std::map<Uuid, TransferProgress> copying_;
};

}  // namespace quillaro::test
