#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace quillaro {

// Halves a picture of one, two or four bytes a pixel by averaging each two-by-two block, rounded
// (an odd last row or column is left out). OpenCV's own area step has no vector code for two-byte
// pixels, such as NV12's interleaved chroma.
void halve(const cv::Mat& from, cv::Mat& to);

// A picture and its halvings, each made once, when first asked for: the person finder's small
// picture and the blurred background of one frame start from the same ones.
class Halvings {
public:
    explicit Halvings(cv::Mat picture) : levels_{std::move(picture)} {}
    // The picture halved `count` times.
    const cv::Mat& level(int count);
    // The smallest halving still at least that size.
    const cv::Mat& atLeast(cv::Size size);

private:
    std::vector<cv::Mat> levels_;
};

// Shrinks a picture to `size`: halvings, then one linear step of less than two, which after the
// halvings' averaging loses no more detail than an area step and costs a tenth of it.
void shrink(Halvings& from, cv::Mat& to, cv::Size size);
void shrink(const cv::Mat& from, cv::Mat& to, cv::Size size);

}  // namespace quillaro
