/*
 * Finds the person in a picture with one of two ONNX networks, picked by the picture's shape, and
 * gives back a grey mask at the network's own size. The networks are read from disk on first need
 * and kept. Two locks are at work: lock_ covers loading and the flags and is let go before a
 * network runs, while a process-wide one lets a single run through at a time. load() and run()
 * report failure by throwing; warm() and mask() absorb load and OpenCV run failures, mask() by
 * returning nothing.
 */
#include "quillaro/engine/SegmentationNet.h"

#include <cmath>
#include <mutex>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "AreaShrink.h"

namespace quillaro {
namespace {

// cv::dnn::Net keeps per-run state and the models are small: one segmentation at a time.
std::mutex& segmentationLock() {
    // A single mutex for the process, so separate SegmentationNet objects also take turns.
    static std::mutex lock;
    return lock;
}

// The net's answer to one input, a copy of its own: the net's output blob is reused by its next run.
cv::Mat forward(cv::dnn::Net& net, const cv::Mat& blob) {
    // Held until the clone is complete, so another run cannot overwrite the blob halfway through
    // the copy.
    std::lock_guard guard(segmentationLock());
    net.setInput(blob);
    return net.forward().clone();
}

struct ModelSize {
    int width;
    int height;
};

ModelSize sizeOf(SegmentationNet::Model model) {
    return model == SegmentationNet::Model::landscape ? ModelSize{256, 144} : ModelSize{256, 256};
}

}  // namespace

struct SegmentationNet::Nets {
    cv::dnn::Net general;
    cv::dnn::Net landscape;
    cv::dnn::Net& operator[](Model model) { return model == Model::landscape ? landscape : general; }
};

std::filesystem::path SegmentationNet::defaultFolder() {
    // An installed program finds the models in share/ beside its bin/; one in the build tree, in
    // the build folder.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For a program at /usr/bin/x this is /usr/share/quillaro/segmentation-model. The
        // error_code overloads keep a failed lookup from throwing, and the build folder is used
        // instead.
        const std::filesystem::path installed = program.parent_path().parent_path() / "share/quillaro/segmentation-model";
        if (std::filesystem::exists(installed / fileName(Model::general), error)) return installed;
    }
    return QUILLARO_SEGMENTATION_MODEL_DIR;
}

const char* SegmentationNet::fileName(Model model) {
    return model == Model::landscape ? "selfie_segmentation_landscape.onnx" : "selfie_segmentation.onnx";
}

SegmentationNet::SegmentationNet(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Defaulted here because Nets is a complete type only in this file.
SegmentationNet::~SegmentationNet() = default;

// Callers hold lock_. Both networks are read into a local object first, so a failure on either
// leaves nets_ empty and no half-loaded pair is ever seen. Once set, the same object is returned
// each time, which lets callers go on using it after releasing the lock.
SegmentationNet::Nets& SegmentationNet::loaded() {
    if (nets_) {
        return *nets_;
    }
    auto nets = std::make_unique<Nets>();
    try {
        for (Model model : {Model::general, Model::landscape}) {
            (*nets)[model] = cv::dnn::readNetFromONNX((folder_ / fileName(model)).string());
            (*nets)[model].setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        }
    } catch (const cv::Exception&) {
        throw SegmentationError();
    }
    nets_ = std::move(nets);
    return *nets_;
}

// Callers hold lock_. The first failure is remembered, so mask() does not go back to the disk for
// every frame; load() and run() call loaded() directly and do not consult the flag.
SegmentationNet::Nets* SegmentationNet::usable() {
    if (failed_) {
        return nullptr;
    }
    try {
        return &loaded();
    } catch (const SegmentationError&) {
        failed_ = true;
        return nullptr;
    }
}

void SegmentationNet::load() {
    std::lock_guard guard(lock_);
    loaded();
}

std::pair<int, int> SegmentationNet::inputSize(int width, int height) const {
    const ModelSize size = sizeOf(modelFor(width, height));
    return {size.width, size.height};
}

// The input must hold three full colour planes one after another, 3 × 144 × 256 = 110592 floats
// for the landscape model. It is wrapped rather than copied, so it has to stay alive until forward
// returns.
std::vector<float> SegmentationNet::run(Model model, const std::vector<float>& input) {
    cv::dnn::Net* net;
    {
        std::lock_guard guard(lock_);
        net = &loaded()[model];
    }
    ModelSize size = sizeOf(model);
    int shape[] = {1, 3, size.height, size.width};
    cv::Mat out = forward(*net, cv::Mat(4, shape, CV_32F, const_cast<float*>(input.data())));
    return std::vector<float>(out.ptr<float>(), out.ptr<float>() + out.total());
}

void SegmentationNet::warm() {
    Nets* nets;
    {
        std::lock_guard guard(lock_);
        if (warmed_) {
            return;
        }
        // Set before the work starts, so a second caller returns at once, perhaps while the first
        // is still warming.
        warmed_ = true;
        nets = usable();
    }
    if (!nets) {
        return;
    }
    for (Model model : {Model::general, Model::landscape}) {
        const ModelSize size = sizeOf(model);
        int shape[] = {1, 3, size.height, size.width};
        try {
            // The answer to an all-zero input is thrown away; the run is made so that its
            // first-time set-up is not left to a real frame. The run lock is taken per model, so a
            // waiting mask() can get in between the two.
            forward((*nets)[model], cv::Mat(4, shape, CV_32F, cv::Scalar(0)));
        } catch (const cv::Exception&) {
            // The first frame's own run tells.
        }
    }
}

std::optional<GreyImage> SegmentationNet::mask(const BgraImage& frame) {
    if (frame.empty()) {
        return std::nullopt;
    }
    Nets* nets;
    {
        std::lock_guard guard(lock_);
        nets = usable();
    }
    if (!nets) {
        return std::nullopt;
    }
    Model model = modelFor(frame.width, frame.height);
    ModelSize size = sizeOf(model);
    // Stretched to the model's size; RGB in [0, 1].
    cv::Mat small;
    // Shrinking comes before the colour conversion, which then handles only the model's few
    // pixels.
    shrink(cv::Mat(frame.height, frame.width, CV_8UC4, const_cast<std::uint8_t*>(frame.data())), small,
           cv::Size(size.width, size.height));
    cv::Mat rgb;
    cv::cvtColor(small, rgb, cv::COLOR_BGRA2RGB);
    cv::Mat out;
    try {
        out = forward((*nets)[model], cv::dnn::blobFromImage(rgb, 1.0 / 255));
    } catch (const cv::Exception&) {
        // A failed run does not set failed_, so the next frame tries again.
        return std::nullopt;
    }
    GreyImage mask;
    mask.width = size.width;
    mask.height = size.height;
    mask.values.resize(std::size_t(size.width) * size.height);
    const float* p = out.ptr<float>();
    for (std::size_t i = 0; i < mask.values.size(); ++i) {
        // Clamped before scaling, since a value outside 0 to 1 would not fit the byte; 0.5 becomes
        // 128.
        mask.values[i] = std::uint8_t(std::lround(std::clamp(p[i], 0.0f, 1.0f) * 255));
    }
    return mask;
}

}  // namespace quillaro
