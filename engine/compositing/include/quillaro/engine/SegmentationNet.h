#pragma once

#include <filesystem>
#include <memory>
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
// under one lock.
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
    // The model's raw probabilities for an RGB input already at the model's size, NCHW floats.
    std::vector<float> run(Model model, const std::vector<float>& input);

private:
    struct Nets;
    std::filesystem::path folder_;
    std::unique_ptr<Nets> nets_;
    bool failed_ = false;
};

}  // namespace quillaro
