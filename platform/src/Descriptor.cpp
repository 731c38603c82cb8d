/*
 * Closes owned file descriptors and writes whole buffers.
 */
#include "quillaro/platform/Descriptor.h"

#include <cerrno>

#include <unistd.h>

namespace quillaro {

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

// The field is cleared first, so the destructor can't close the number again.
bool Descriptor::close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After 4 of 10 bytes, the remaining 6 go next.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace quillaro
