#pragma once

#include <map>
#include <optional>
#include <string>

#include "quillaro/core/CameraBackground.h"
#include "quillaro/engine/CameraFrame.h"
#include "quillaro/engine/CompositorImage.h"

namespace quillaro {

struct FrameHalvings;

// Turns a person mask into a soft, steady matte and lays the person over a background, or over
// nothing for the cut-out. Pictures are NV12, as the camera delivers them and the take's encoder
// takes them: the background goes into the output's planes and the person is mixed in place, so
// no picture is converted whole. Used from one thread (the capture queue); the caller guards
// reset() against smoothed() when the main thread resets.
class BackgroundCompositor {
public:
    static constexpr double matteSigma = 1.6;
    // Weight of the new matte against the previous frame's.
    static constexpr double smoothing = 0.65;
    static double blurSigma(int frameWidth) { return frameWidth / 36.0; }

    // A matte fitted to a frame: full size for its luma plane, half size for its chroma plane.
    struct Matte {
        GreyImage luma;
        GreyImage chroma;
    };

    // The mask stretched to the frame and softened; no state. The stretch and blur are linear,
    // so they are done once, after the smoothing, at half size and then stretched to full size.
    static Matte softened(const GreyImage& mask, int width, int height);
    // Blends the mask with the previous frame's at the mask's own size (the result is the same
    // as blending the stretched mattes), then remembers the unblended one. Frames of another
    // size are not blended with it.
    GreyImage smoothed(const GreyImage& mask, int width, int height);
    // smoothed() then softened().
    Matte matte(const GreyImage& mask, int width, int height);

    // Lays the person over the background into `into`, an NV12 frame of the frame's size:
    // where the matte is 255 the frame shows, where it is 0 the background.
    void composite(const CameraFrame& frame, const Matte& matte, const CameraBackground& background,
                   CameraFrame& into);
    // The same from the frame's halvings, which the person finder's small picture was made from:
    // the blur starts from them too.
    void composite(const CameraFrame& frame, FrameHalvings& halvings, const Matte& matte,
                   const CameraBackground& background, CameraFrame& into);
    // matte() then composite().
    void compose(const CameraFrame& frame, const GreyImage& mask, const CameraBackground& background,
                 CameraFrame& into);
    // The person over transparency as BGRA, premultiplied: alpha is the matte.
    static void cutOut(const CameraFrame& frame, const Matte& matte, BgraImage& into);

    // Forgets the previous matte, so the next frame is not blended.
    void reset() { lastMask_.reset(); }
    bool hasLastMask() const { return lastMask_.has_value(); }

    // How many times a background picture was read from disk.
    int pictureLoads() const { return pictureLoads_; }

private:
    const BgraImage* picture(const std::string& path);
    const CameraFrame& filled(const std::string& path, const BgraImage& picture, int width, int height);
    void backgroundFor(const CameraFrame& frame, FrameHalvings& halvings, const CameraBackground& background,
                       CameraFrame& into);

    struct Last {
        GreyImage mask;
        int width = 0;
        int height = 0;
    };
    std::optional<Last> lastMask_;
    std::map<std::string, BgraImage> images_;
    // The last picture filled to a frame size, in NV12, so a steady frame size converts it once.
    struct Filled {
        std::string path;
        int width = 0;
        int height = 0;
        CameraFrame image;
    };
    std::optional<Filled> filled_;
    int pictureLoads_ = 0;
};

}  // namespace quillaro
