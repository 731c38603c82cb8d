#pragma once

#include "quillaro/platform/Error.h"

namespace quillaro::follow {

// What stops a follow run; the text is the one line the tool prints.
class FollowError : public Error {
public:
    using Error::Error;
};

}  // namespace quillaro::follow
