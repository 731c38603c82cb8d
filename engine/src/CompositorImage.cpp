#include "quillaro/engine/CompositorImage.h"

#include <filesystem>
#include <system_error>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace quillaro {

BgraImage BgraImage::make(int width, int height) {
    BgraImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * height * 4);
    return image;
}

std::optional<BgraImage> readBgraImage(const std::string& path) {
    // A missing picture is retried on every frame: don't have the codecs warn each time.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
    if (picture.empty()) {
        return std::nullopt;
    }
    BgraImage image = BgraImage::make(picture.cols, picture.rows);
    cv::Mat out(image.height, image.width, CV_8UC4, image.data());
    cv::cvtColor(picture, out, cv::COLOR_BGR2BGRA);
    return image;
}

}  // namespace quillaro
