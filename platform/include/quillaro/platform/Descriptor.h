#pragma once

#include <string_view>

namespace quillaro {

// An open file descriptor, closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now, reporting the result (a deferred write error shows up here).
    bool close();

private:
    int fd_;
};

// Writes every byte, going on after interruptions and partial writes; false (errno set) on failure.
bool writeAll(int fd, std::string_view bytes);

}  // namespace quillaro
