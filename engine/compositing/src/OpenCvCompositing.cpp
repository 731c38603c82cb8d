#include "quillaro/engine/CompositedPreview.h"
#include "quillaro/engine/CompositingModule.h"
#include "quillaro/engine/PictureConversion.h"

namespace quillaro {
namespace {

class OpenCvCompositing final : public CompositingModule {
public:
    std::shared_ptr<CameraCompositing> compositing(std::unique_ptr<PersonSegmenter> segmenter) override {
        return std::make_shared<CompositedPreview>(std::move(segmenter));
    }
    void readPicture(const CameraFrame& frame, int width, int height, BgraImage& into) override {
        quillaro::readPicture(frame, width, height, into);
    }
};

}  // namespace
}  // namespace quillaro

// What the engine finds with dlsym once it has opened the module.
extern "C" quillaro::CompositingModule* quillaro_compositing_module() {
    static quillaro::OpenCvCompositing module;
    return &module;
}
