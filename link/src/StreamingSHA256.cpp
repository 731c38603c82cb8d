/*
 * Computes SHA-256 digests over data that arrives in pieces, using OpenSSL's digest context.
 * update() may be called repeatedly, and finish() gives the lowercase hex text without ending the
 * stream. hex() runs a whole file through the same two steps, one block at a time.
 */
#include "quillaro/link/StreamingSHA256.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>

#include "quillaro/platform/Bytes.h"
#include "quillaro/platform/Descriptor.h"
#include "quillaro/platform/FileError.h"

namespace quillaro {

// Owns the OpenSSL state; copying it duplicates the progress so far, after which the two advance
// independently.
struct StreamingSHA256::Context {
    EVP_MD_CTX* state;

    Context() : state(EVP_MD_CTX_new()) {
        if (!state || EVP_DigestInit_ex(state, EVP_sha256(), nullptr) != 1) fail();
    }
    explicit Context(const Context& other) : state(EVP_MD_CTX_new()) {
        if (!state || EVP_MD_CTX_copy_ex(state, other.state) != 1) fail();
    }
    Context& operator=(const Context&) = delete;
    ~Context() { EVP_MD_CTX_free(state); }

    // The hasher's only failure is running out of memory.
    [[noreturn]] void fail() {
        // Called from constructors, whose throw means the destructor will not run, so the state is
        // freed here; freeing null does nothing.
        EVP_MD_CTX_free(state);
        throw std::bad_alloc();
    }
};

StreamingSHA256::StreamingSHA256() : context_(std::make_unique<Context>()) {}
StreamingSHA256::StreamingSHA256(const StreamingSHA256& other)
    : context_(std::make_unique<Context>(*other.context_)) {}
StreamingSHA256& StreamingSHA256::operator=(const StreamingSHA256& other) {
    // The new context is complete before the old one is replaced, so a failed allocation leaves
    // this object as it was.
    if (this != &other) context_ = std::make_unique<Context>(*other.context_);
    return *this;
}
// Defaulted here, where Context is complete. A moved-from hasher has no context and may only be
// assigned to or destroyed.
StreamingSHA256::StreamingSHA256(StreamingSHA256&&) noexcept = default;
StreamingSHA256& StreamingSHA256::operator=(StreamingSHA256&&) noexcept = default;
StreamingSHA256::~StreamingSHA256() = default;

void StreamingSHA256::update(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(context_->state, bytes.data(), bytes.size());
}

std::string StreamingSHA256::finish() const {
    // Finalising uses up a context, so it is done on a copy and hashing can go on afterwards.
    Context copy(*context_);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy.state, digest, &length);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, two digits a byte: 0xA7 becomes a7, and the 32 bytes give 64
        // characters.
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0xF];
    }
    return text;
}

std::string StreamingSHA256::hex(const std::filesystem::path& file, std::size_t blockSize) {
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) throw FileError(FileError::Operation::read, errno, file);
    StreamingSHA256 hasher;
    // A block of 0 bytes would make read() return 0, which looks like the end of the file.
    Bytes block(std::max<std::size_t>(blockSize, 1));
    for (;;) {
        const ssize_t n = ::read(fd.get(), block.data(), block.size());
        // A read interrupted by a signal has delivered nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(FileError::Operation::read, errno, file);
        if (n == 0) break;
        // A read may return less than a full block, so only the first n bytes count.
        hasher.update(std::span(block.data(), static_cast<std::size_t>(n)));
    }
    return hasher.finish();
}

}  // namespace quillaro
