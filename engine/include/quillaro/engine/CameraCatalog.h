#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/engine/CameraDevice.h"

namespace quillaro {

// The computer's cameras as the feed lists and opens them. Keeps nothing between calls.
class CameraCatalog {
public:
    explicit CameraCatalog(std::shared_ptr<CameraSystem> system) : system_(std::move(system)) {}

    // Every camera connected now, in discovery order; empty when there is none.
    std::vector<CameraSource> available() const;
    // The connected camera with that identifier; nothing when it is gone.
    std::optional<CameraDevice> device(const std::string& id) const;

private:
    std::shared_ptr<CameraSystem> system_;
};

}  // namespace quillaro
