#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "quillaro/engine/CameraCompositing.h"
#include "quillaro/engine/CompositorImage.h"
#include "quillaro/engine/PersonSegmenter.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

class CompositingMissing : public Error {
public:
    explicit CompositingMissing(const std::string& detail)
        : Error("The background can't be replaced: the person finder can't be loaded (" + detail + ").") {}
};

// The engine's picture work that needs OpenCV (finding the person, compositing, shrinking camera
// pictures), in a shared library of its own beside the engine's, opened with dlopen on first use:
// OpenCV and the libraries it brings are not loaded before the camera needs them.
class CompositingModule {
public:
    static constexpr const char* fileName = "libCuelineCompositing.so";
    // The function the module exports, answering its one CompositingModule.
    static constexpr const char* entryName = "quillaro_compositing_module";

    virtual ~CompositingModule();

    // The module beside the engine's library, opened on the first call; throws CompositingMissing
    // when it or OpenCV can't be loaded (tried again on the next call).
    static CompositingModule& opened();
    // The module in that folder, opened now.
    static CompositingModule& openedIn(const std::filesystem::path& folder);

    // The compositing of one camera feed; finds the person with the converted models unless given
    // another segmenter.
    virtual std::shared_ptr<CameraCompositing> compositing(std::unique_ptr<PersonSegmenter> segmenter) = 0;
    // The camera frame's picture at a smaller size as opaque BGRA (see PictureConversion.h).
    virtual void readPicture(const CameraFrame& frame, int width, int height, BgraImage& into) = 0;
};

}  // namespace quillaro
