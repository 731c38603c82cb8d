#pragma once

// The link's cryptography on OpenSSL libcrypto: P-256 key agreement, HKDF-SHA256, HMAC-SHA256,
// SHA-256, secure random bytes and constant-time comparison. Nothing here logs a key or a secret.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "quillaro/platform/Bytes.h"
#include "quillaro/platform/Error.h"

struct evp_pkey_st;

namespace quillaro {

// A key that cannot be used, or a cryptographic operation that failed.
class CryptoError : public Error {
public:
    using Error::Error;
};

using ByteView = std::span<const std::uint8_t>;

// Secret bytes (a shared key) that are wiped when dropped. Compared in constant time.
class SymmetricKey {
public:
    SymmetricKey() = default;
    explicit SymmetricKey(ByteView bytes) : bytes_(bytes.begin(), bytes.end()) {}
    SymmetricKey(const SymmetricKey&) = default;
    SymmetricKey(SymmetricKey&& other) noexcept;
    SymmetricKey& operator=(const SymmetricKey& other);
    SymmetricKey& operator=(SymmetricKey&& other) noexcept;
    ~SymmetricKey();

    ByteView bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool operator==(const SymmetricKey& other) const;

private:
    void wipe();
    Bytes bytes_;
};

// A P-256 key-agreement private key. Copies share the one immutable key.
class P256PrivateKey {
public:
    static P256PrivateKey generate();
    // From a 32-byte big-endian scalar (1 to n − 1); throws CryptoError otherwise.
    static P256PrivateKey fromScalar(ByteView scalar);

    // The public key in raw form: X ‖ Y, 32 bytes each, big-endian, no 0x04 prefix.
    Bytes rawPublicKey() const;
    // The X coordinate of the Diffie-Hellman point with a peer's raw public key. A key that is
    // not 64 bytes, or not a point on the curve, throws CryptoError.
    SymmetricKey sharedSecret(ByteView peerRawPublicKey) const;

private:
    explicit P256PrivateKey(std::shared_ptr<evp_pkey_st> key) : key_(std::move(key)) {}
    std::shared_ptr<evp_pkey_st> key_;
};

namespace crypto {

Bytes sha256(ByteView data);
Bytes hmacSha256(ByteView key, ByteView message);
SymmetricKey hkdfSha256(ByteView secret, ByteView salt, ByteView info, std::size_t length);
// From the system's secure generator; a failure throws CryptoError, never falls back.
Bytes randomBytes(std::size_t count);
// Equal lengths and equal bytes, compared in constant time.
bool sameBytes(ByteView a, ByteView b);

inline ByteView ascii(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace crypto
}  // namespace quillaro

template <>
struct std::hash<quillaro::SymmetricKey> {
    std::size_t operator()(const quillaro::SymmetricKey& key) const noexcept;
};
