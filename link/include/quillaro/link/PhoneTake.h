#pragma once

#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The computer's record of one take filmed on the phone. Only its identity and recording time
// are here yet, which choosing the takes to copy reads; the take book adds the rest.
struct PhoneTake {
    Uuid take;        // the same identity as the phone's offer of the take's file
    Date recordedAt;  // when the take was recorded

    bool operator==(const PhoneTake&) const = default;
};

}  // namespace quillaro
