/*
 * Gives the class its destructor, defaulted here, outside the header.
 */
#include "quillaro/engine/CameraCompositing.h"

namespace quillaro {

CameraCompositing::~CameraCompositing() = default;

}  // namespace quillaro
