#pragma once

#include <filesystem>

#include <qcoro/qcorotask.h>

#include "quillaro/link/PhoneTake.h"

namespace quillaro {

// How the phone camera control finishes a copied phone take. Main thread only.
class PhoneTakeFinishing {
public:
    virtual ~PhoneTakeFinishing() = default;

    // Turns the take's verified copy (its ".mov" in the hidden phone-take folder) into the finished
    // recording, or throws what made that fail. A take already being finished is awaited, not
    // finished twice.
    virtual QCoro::Task<> finishTake(PhoneTake take, std::filesystem::path file) = 0;
};

}  // namespace quillaro
