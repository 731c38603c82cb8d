#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quillaro/link/TransferProgress.h"
#include "quillaro/platform/Uuid.h"
#include "quillaro/takes/RecordedScript.h"

namespace quillaro {

// Tells the takes list that a phone take's copy started, moved on or ended, or that a take's state
// in the ledger changed.
class PhoneTakeCopiesNotifier : public QObject {
    Q_OBJECT

signals:
    void copiesChanged();
};

// What the take controller asks of the paired phone's camera for a take filmed on the phone, and
// what the takes list shows of the phone's takes while their files are copied. Main thread only.
// An implementation that is a QObject of its own keeps that base: the notifier is a member.
class PhoneTakeControl {
public:
    virtual ~PhoneTakeControl() = default;

    // Why a phone take cannot start now; nothing when it can.
    virtual std::optional<std::string> notReadyReason() const = 0;
    // Books the take in the recordings folder's ledger, asks the phone to start and waits for its
    // answer; nothing when the phone started, otherwise the text for the user.
    virtual QCoro::Task<std::optional<std::string>> startTake(Uuid take, std::filesystem::path sound,
                                                              std::optional<RecordedScript> script,
                                                              std::filesystem::path recordings,
                                                              int pictureDelay, double macTime) = 0;
    // Asks the phone to stop at the link-clock time and waits, within its deadlines, for the answer.
    virtual QCoro::Task<> stopTake(Uuid take, double at) = 0;
    // Keeps the phone's recorded live preview as the take's placeholder until the file arrives.
    virtual QCoro::Task<> savePreviewTake(Uuid take) = 0;
    // The recordings folder whose ledger holds the phone's takes.
    virtual std::filesystem::path ledgerFolder() const = 0;
    // Notes in that folder's ledger when the computer's sound of the take began (link clock).
    virtual void noteSoundStarted(const std::filesystem::path& folder, Uuid take, double at) = 0;

    // The caption of a take row whose file is still the live preview of the take; by default the
    // one of a take whose copy has not begun.
    virtual std::string previewCaption(const Uuid& take) const;
    // The copy of the take's file that is running; nothing when none is.
    virtual std::optional<TransferProgress> copy(const Uuid& take) const;
    // The copies running of the script's takes that have no preview file, in no particular order.
    virtual std::vector<std::pair<Uuid, TransferProgress>> copies(const std::string& script) const;

    // Its copiesChanged() follows copy(), copies() and previewCaption().
    const PhoneTakeCopiesNotifier& copiesNotifier() const { return notifier_; }

protected:
    void notifyCopiesChanged() { emit notifier_.copiesChanged(); }

private:
    PhoneTakeCopiesNotifier notifier_;
};

}  // namespace quillaro
