/*
 * Pairs each kind of failed take copy with its message, so callers can branch on the kind.
 */
#include "quillaro/link-transport/TakeFetchError.h"

namespace quillaro {
namespace {

const char* describe(TakeFetchError::Kind kind) {
    switch (kind) {
        case TakeFetchError::Kind::interrupted: return "The copy from the iPhone stopped.";
        case TakeFetchError::Kind::checksumMismatch: return "The copy from the iPhone is not the file it offered.";
        case TakeFetchError::Kind::busy: return "Another take is being copied from the iPhone.";
    }
    // Only a value outside the named kinds gets here; without a default label, compilers can warn
    // about a kind that lacks a case.
    return "The copy from the iPhone failed.";
}

}  // namespace

TakeFetchError::TakeFetchError(Kind kind) : Error(describe(kind)), kind_(kind) {}

}  // namespace quillaro
