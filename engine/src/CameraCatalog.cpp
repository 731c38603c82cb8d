/*
 * Asks the camera system anew on each call and stores nothing, so an id missing from the current
 * list gives nullopt.
 */
#include "quillaro/engine/CameraCatalog.h"

namespace quillaro {

std::vector<CameraSource> CameraCatalog::available() const {
    std::vector<CameraSource> sources;
    for (auto& d : system_->devices()) sources.push_back(std::move(d.source));
    return sources;
}

std::optional<CameraDevice> CameraCatalog::device(const std::string& id) const {
    for (auto& d : system_->devices()) {
        if (d.source.id == id) return std::move(d);
    }
    return std::nullopt;
}

}  // namespace quillaro
