#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace quillaro {

// SHA-256 over data fed piece by piece, as 64 lower-case hexadecimal digits: the form in which
// the phone offers a take file's digest. Copying the value copies the running state.
class StreamingSHA256 {
public:
    StreamingSHA256();
    StreamingSHA256(const StreamingSHA256& other);
    StreamingSHA256& operator=(const StreamingSHA256& other);
    StreamingSHA256(StreamingSHA256&&) noexcept;
    StreamingSHA256& operator=(StreamingSHA256&&) noexcept;
    ~StreamingSHA256();

    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything fed so far; the stream goes on.
    std::string finish() const;

    // The digest of a file, read once from start to end one block at a time (a block size below 1
    // reads byte by byte). Throws FileError when the file can't be opened or read; the file is
    // closed on every way out.
    static std::string hex(const std::filesystem::path& file, std::size_t blockSize);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace quillaro
