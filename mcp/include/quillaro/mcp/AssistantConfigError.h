#pragma once

#include "quillaro/platform/Error.h"

namespace quillaro {

// An assistant's configuration file that was left alone: it could not be read or parsed, or
// the edit would have changed more than the server's entry.
class AssistantConfigError : public Error {
public:
    using Error::Error;
};

}  // namespace quillaro
