/*
 * Shrinks by repeated halving and one last area step: 1920x1080 down to 400x225 passes through
 * 960x540 and 480x270 before the final resize.
 */
#include "AreaShrink.h"

#include <opencv2/imgproc.hpp>

namespace quillaro {

void shrink(const cv::Mat& from, cv::Mat& to, cv::Size size) {
    cv::Mat halved = from;
    while (halved.cols / 2 >= size.width && halved.rows / 2 >= size.height) {
        cv::Mat next;
        cv::resize(halved, next, cv::Size(halved.cols / 2, halved.rows / 2), 0, 0, cv::INTER_AREA);
        halved = next;
    }
    cv::resize(halved, to, size, 0, 0, cv::INTER_AREA);
}

}  // namespace quillaro
