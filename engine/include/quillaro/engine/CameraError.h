#pragma once

#include "quillaro/platform/Error.h"

namespace quillaro {

// The camera exists but could not be opened: busy in another program, or not a capture device.
class CameraOpenError : public Error {
public:
    CameraOpenError() : Error("That camera could not be opened. It may be in use by another app.") {}
};

}  // namespace quillaro
