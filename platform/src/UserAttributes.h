#pragma once

// Carrying a file's "user." attributes over to another file: the atomic write gives them to the
// replacement, and a move across file systems to the copy.

namespace quillaro::xattr::detail {

// Copies every "user." attribute of `from` to `to`, empty values included. False when one that
// exists could not be copied.
bool copyUserAttributes(int from, int to);

}  // namespace quillaro::xattr::detail
