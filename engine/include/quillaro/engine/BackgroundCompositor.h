#pragma once

#include <map>
#include <optional>
#include <string>

#include "quillaro/core/CameraBackground.h"
#include "quillaro/engine/CompositorImage.h"

namespace quillaro {

// Turns a person mask into a soft, steady matte and lays the person over a background, or over
// nothing for the cut-out. Used from one thread (the capture queue); the caller guards reset()
// against smoothed() when the main thread resets.
class BackgroundCompositor {
public:
    static constexpr double matteSigma = 1.6;
    // Weight of the new matte against the previous frame's.
    static constexpr double smoothing = 0.65;
    static double blurSigma(int frameWidth) { return frameWidth / 36.0; }

    // The mask stretched to the frame and softened; no state.
    static GreyImage softened(const GreyImage& mask, int width, int height);
    // Blends the softened matte with the previous frame's, then remembers the unblended one.
    GreyImage smoothed(const GreyImage& softened);
    // softened() then smoothed().
    GreyImage matte(const GreyImage& mask, int width, int height);

    // Renders the person over the background into a buffer of the frame's size: where the matte
    // is 255 the frame shows, where it is 0 the background. The output is opaque.
    void composite(const BgraImage& frame, const GreyImage& matte, const CameraBackground& background,
                   BgraImage& into);
    // matte() then composite().
    void compose(const BgraImage& frame, const GreyImage& mask, const CameraBackground& background,
                 BgraImage& into);
    // The person over transparency, premultiplied: alpha is the matte.
    static void cutOut(const BgraImage& frame, const GreyImage& matte, BgraImage& into);

    // Forgets the previous matte, so the next frame is not blended.
    void reset() { lastMask_.reset(); }
    bool hasLastMask() const { return lastMask_.has_value(); }

    // How many times a background picture was read from disk.
    int pictureLoads() const { return pictureLoads_; }

private:
    const BgraImage* picture(const std::string& path);
    const BgraImage& filled(const std::string& path, const BgraImage& picture, int width, int height);
    void backgroundFor(const BgraImage& frame, const CameraBackground& background, BgraImage& into);

    std::optional<GreyImage> lastMask_;
    std::map<std::string, BgraImage> images_;
    // The last picture filled to a frame size, so a steady frame size scales it once.
    struct Filled {
        std::string path;
        int width = 0;
        int height = 0;
        BgraImage image;
    };
    std::optional<Filled> filled_;
    BgraImage scratch_;
    int pictureLoads_ = 0;
};

}  // namespace quillaro
