#pragma once

#include <cstddef>
#include <functional>

#include "quillaro/platform/Error.h"

namespace quillaro {

// The take fetcher's own failures. The receiver leaves a take that was interrupted or found the
// fetcher busy waiting for a later offer, and marks one whose copy does not match as failed; no
// user sees these texts.
class TakeFetchError : public Error {
public:
    enum class Kind {
        interrupted,       // the file frames ended, a request did not go out, or chunks stopped coming
        checksumMismatch,  // the copy is not the file the phone offered
        busy,              // another take is being fetched
    };

    static TakeFetchError interrupted() { return TakeFetchError(Kind::interrupted); }
    static TakeFetchError checksumMismatch() { return TakeFetchError(Kind::checksumMismatch); }
    static TakeFetchError busy() { return TakeFetchError(Kind::busy); }

    Kind kind() const { return kind_; }
    bool operator==(const TakeFetchError& other) const { return kind_ == other.kind_; }

private:
    explicit TakeFetchError(Kind kind);
    Kind kind_;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::TakeFetchError> {
    std::size_t operator()(const quillaro::TakeFetchError& e) const noexcept {
        return static_cast<std::size_t>(e.kind());
    }
};
