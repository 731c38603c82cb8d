#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "quillaro/engine/PersonSegmenter.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

class SegmentationError : public Error {
public:
    SegmentationError() : Error("The background can't be replaced: the person finder is missing.") {}
};

// The two converted selfie-segmentation models run by OpenCV's dnn: the landscape model (256×144)
// for frames wider than tall, the general one (256×256) otherwise. Every net of the process runs
// under one lock; one net may be loaded, warmed and run from several threads.
class SegmentationNet : public PersonSegmenter {
public:
    enum class Model { general, landscape };

    // The installed models, else the folder the build converts them into.
    static std::filesystem::path defaultFolder();
    static const char* fileName(Model model);
    static Model modelFor(int width, int height) { return width > height ? Model::landscape : Model::general; }

    explicit SegmentationNet(std::filesystem::path folder = defaultFolder());
    ~SegmentationNet() override;

    // Loads both models now; throws SegmentationError when either can't be read.
    void load();
    // None when the models are missing or the net fails; a missing model is tried once only.
    std::optional<GreyImage> mask(const BgraImage& frame) override;
    // The model's own size: the landscape model's for wide frames, the general one's otherwise.
    std::pair<int, int> inputSize(int width, int height) const override;
    // Loads both models and runs each once on a blank picture: a net's first run sets it up and
    // takes several times as long as the next. Missing models are tried once, as by mask().
    void warm() override;
    // The model's raw probabilities for an RGB input already at the model's size, NCHW floats.
    std::vector<float> run(Model model, const std::vector<float>& input);

private:
    struct Nets;
    // The nets, read on the first call (lock_ held); throws SegmentationError when they can't be.
    Nets& loaded();
    // The nets, or none once they could not be read (lock_ held).
    Nets* usable();

    std::filesystem::path folder_;
    std::mutex lock_;  // guards the three below; the nets, once read, stay until the end
    std::unique_ptr<Nets> nets_;
    bool failed_ = false;
    bool warmed_ = false;
};

}  // namespace quillaro
