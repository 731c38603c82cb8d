#pragma once

#include <string>

#include "quillaro/platform/Error.h"

namespace quillaro {

// The microphone could not be opened: the sound server is unreachable, refuses this program, or
// refuses to record from the input. The message is shown as the session's failure text.
class AudioError : public Error {
public:
    using Error::Error;
};

}  // namespace quillaro
