#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "quillaro/phone/PreviewTakeRecording.h"

namespace quillaro {

// The preview of each phone take in progress, written as it comes, and filed once the take has
// stopped: the picture with this computer's sound, in the recordings folder under the name a
// finished take gets, tagged like one and dated at the take's end. Main thread only.
//
// A writer takes packets only while the phone records its take, and a new take's writer ends
// every one whose take was never saved and is no longer recording, removing its raw file; so an
// abandoned take neither grows its file nor keeps it.
class PreviewTakeRecorder final : public PreviewTakeRecording {
public:
    // `recordingTake` is the take the phone records now, if any.
    explicit PreviewTakeRecorder(std::function<std::optional<Uuid>()> recordingTake);
    ~PreviewTakeRecorder() override;

    bool hasWriter(const Uuid& take) const { return writers_.contains(take); }

    void keep(const Uuid& take, std::unique_ptr<PreviewTakeWriter> writer) override;
    void record(const PreviewPacket& packet) override;
    QCoro::Task<std::optional<SavedPreviewTake>> save(PhoneTake take) override;

private:
    std::function<std::optional<Uuid>()> recordingTake_;
    std::map<Uuid, std::unique_ptr<PreviewTakeWriter>> writers_;
};

}  // namespace quillaro
