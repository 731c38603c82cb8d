#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "quillaro/link-transport/PreviewTakeWriter.h"
#include "quillaro/link/PhoneTake.h"
#include "quillaro/link/PreviewPacket.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// Which file a path names at a moment: its device and inode. Another file written in its place
// has another.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    // None when nothing is there.
    static std::optional<FileIdentity> of(const std::filesystem::path& file);
    bool operator==(const FileIdentity&) const = default;
};

// The preview take filed for a phone take: its recording's file name in the recordings folder,
// and the file as the save wrote it.
struct SavedPreviewTake {
    std::string name;
    FileIdentity written;
};

// The recording of the live preview of running phone takes, one writer a take. Main thread only.
class PreviewTakeRecording {
public:
    virtual ~PreviewTakeRecording() = default;

    // Replaces the take's writer, if it had one.
    virtual void keep(const Uuid& take, std::unique_ptr<PreviewTakeWriter> writer) = 0;
    // Hands the packet to every writer.
    virtual void record(const PreviewPacket& packet) = 0;
    // Ends the take's writer and, when it wrote a movie and the take has a recordings folder,
    // files the movie with the take's sound there; none when nothing was filed.
    virtual QCoro::Task<std::optional<SavedPreviewTake>> save(PhoneTake take) = 0;
};

}  // namespace quillaro
