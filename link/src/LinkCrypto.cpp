/*
 * Wraps the OpenSSL calls that pairing needs: P-256 keys and their agreement, SHA-256, HMAC, HKDF,
 * random bytes and a comparison in constant time. Public keys are handled as 64 bytes, without the
 * leading 0x04 of the uncompressed form, which is removed on export and put back on import. A
 * SymmetricKey erases its bytes before it replaces or releases them, and the functions that make
 * one also erase their plain buffers. Failed OpenSSL calls end in a CryptoError.
 */
#include "quillaro/link/LinkCrypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <array>
#include <climits>

#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

// The free function is part of the type, so each pointer below releases its object on every path,
// including a throw.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Kdf = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF, EVP_KDF_free>>;
using KdfCtx = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX, EVP_KDF_CTX_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC, EVP_MAC_free>>;
using MacCtx = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX, EVP_MAC_CTX_free>>;

// Takes over the caller's reference. Copies of the shared pointer use one EVP_PKEY, freed with the
// last of them.
std::shared_ptr<EVP_PKEY> owned(EVP_PKEY* key) { return {key, EVP_PKEY_free}; }

// OpenSSL reads a null pointer as "not given", which differs from empty for keys and salts.
void* bytesOf(ByteView bytes) {
    // Gives empty input an address to point to, while the caller still passes length 0. The
    // const_cast is there because OpenSSL's parameter constructors take a non-const pointer even
    // for input.
    static std::uint8_t none = 0;
    return bytes.empty() ? &none : const_cast<std::uint8_t*>(bytes.data());
}

constexpr char curve[] = "prime256v1";

}  // namespace

SymmetricKey::SymmetricKey(SymmetricKey&& other) noexcept : bytes_(std::move(other.bytes_)) { other.wipe(); }

// The old bytes are erased first, because assigning to the container could release or overwrite
// its buffer without clearing it. The self check matters: without it, wipe would destroy the key
// that is about to be copied.
SymmetricKey& SymmetricKey::operator=(const SymmetricKey& other) {
    if (this != &other) {
        wipe();
        bytes_ = other.bytes_;
    }
    return *this;
}

SymmetricKey& SymmetricKey::operator=(SymmetricKey&& other) noexcept {
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
        other.wipe();
    }
    return *this;
}

SymmetricKey::~SymmetricKey() { wipe(); }

// OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is not read
// again. It has to run before clear, which sets the size to 0 and leaves the old bytes in the
// buffer.
void SymmetricKey::wipe() {
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
    bytes_.clear();
}

bool SymmetricKey::operator==(const SymmetricKey& other) const { return crypto::sameBytes(bytes_, other.bytes_); }

P256PrivateKey P256PrivateKey::generate() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve);
    if (!key) throw CryptoError("Could not make a key for pairing.");
    return P256PrivateKey(owned(key));
}

P256PrivateKey P256PrivateKey::fromScalar(ByteView scalar) {
    if (scalar.size() != 32) throw CryptoError("A P-256 private key has 32 bytes.");
    // SEC 1 ECPrivateKey without its public key, which the decoder computes from the scalar.
    std::array<std::uint8_t, 51> der{0x30, 0x31, 0x02, 0x01, 0x01, 0x04, 0x20};
    std::copy(scalar.begin(), scalar.end(), der.begin() + 7);
    const std::uint8_t parameters[] = {0xA0, 0x0A, 0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};
    std::copy(std::begin(parameters), std::end(parameters), der.begin() + 39);
    // d2i_PrivateKey moves the pointer it is given, so it gets a separate one.
    const unsigned char* p = der.data();
    EVP_PKEY* key = d2i_PrivateKey(EVP_PKEY_EC, nullptr, &p, long(der.size()));
    // The buffer holds the private scalar, so it is erased before the result is tested, and both
    // outcomes leave it cleared.
    OPENSSL_cleanse(der.data(), der.size());
    if (!key) throw CryptoError("The bytes are not a P-256 private key.");
    auto shared = owned(key);
    const PkeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    // Decoding alone does not prove the scalar's range; this check refuses zero and values not
    // below the curve's order.
    if (!check || EVP_PKEY_private_check(check.get()) != 1) throw CryptoError("The bytes are not a P-256 private key.");
    return P256PrivateKey(std::move(shared));
}

Bytes P256PrivateKey::rawPublicKey() const {
    std::array<std::uint8_t, 65> point{};
    std::size_t length = 0;
    // Accepts only the uncompressed form: 0x04, then 32 bytes each for X and Y. A compressed point
    // would have 33 bytes and is refused.
    if (EVP_PKEY_get_octet_string_param(key_.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size(), &length) != 1 ||
        length != 65 || point[0] != 0x04) {
        throw CryptoError("Could not read the pairing key.");
    }
    return Bytes(point.begin() + 1, point.end());
}

// Rebuilds the peer's point, imports it and runs ECDH with this private key. Two devices that each
// pass the other's public key get the same 32 bytes.
SymmetricKey P256PrivateKey::sharedSecret(ByteView peerRawPublicKey) const {
    if (peerRawPublicKey.size() != 64) throw CryptoError("The other device's key is not a P-256 public key.");
    std::array<std::uint8_t, 65> point{0x04};
    std::copy(peerRawPublicKey.begin(), peerRawPublicKey.end(), point.begin() + 1);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>(curve), 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()),
        OSSL_PARAM_construct_end(),
    };
    const PkeyCtx importer(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* imported = nullptr;
    if (!importer || EVP_PKEY_fromdata_init(importer.get()) != 1 ||
        EVP_PKEY_fromdata(importer.get(), &imported, EVP_PKEY_PUBLIC_KEY, params) != 1) {
        throw CryptoError("The other device's key is not a P-256 public key.");
    }
    // Owned before the next check, so a throw there still frees the key.
    const auto peer = owned(imported);
    const PkeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, imported, nullptr));
    // A point off the curve must not meet the private key, since the result could reveal something
    // about it.
    if (!check || EVP_PKEY_public_check(check.get()) != 1) {
        throw CryptoError("The other device's key is not a point on the P-256 curve.");
    }
    const PkeyCtx derive(EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr));
    std::array<std::uint8_t, 32> secret{};
    std::size_t length = secret.size();
    const bool derived = derive && EVP_PKEY_derive_init(derive.get()) == 1 &&
                         EVP_PKEY_derive_set_peer(derive.get(), imported) == 1 &&
                         EVP_PKEY_derive(derive.get(), secret.data(), &length) == 1 && length == secret.size();
    // The result is built even when the agreement failed, so that the erase below runs on both
    // paths before the throw. Its own destructor then clears the copy.
    SymmetricKey result(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    if (!derived) throw CryptoError("The key agreement with the other device failed.");
    return result;
}

namespace crypto {

Bytes sha256(ByteView data) {
    Bytes digest(32);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 || length != 32) {
        throw CryptoError("Could not compute a SHA-256 digest.");
    }
    return digest;
}

Bytes hmacSha256(ByteView key, ByteView message) {
    const Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    // A failed fetch leaves the context null, so the one test of it below covers both steps.
    const MacCtx context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>("SHA256"), 0),
        OSSL_PARAM_construct_end(),
    };
    Bytes out(32);
    std::size_t length = 0;
    // A null key would tell EVP_MAC_init that no key is given, so an empty key goes through
    // bytesOf.
    if (!context || EVP_MAC_init(context.get(), static_cast<unsigned char*>(bytesOf(key)), key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), message.data(), message.size()) != 1 ||
        EVP_MAC_final(context.get(), out.data(), &length, out.size()) != 1 || length != 32) {
        throw CryptoError("Could not compute an HMAC-SHA256.");
    }
    return out;
}

SymmetricKey hkdfSha256(ByteView secret, ByteView salt, ByteView info, std::size_t length) {
    const Kdf kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    const KdfCtx context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char*>("SHA256"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, bytesOf(secret), secret.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, bytesOf(salt), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, bytesOf(info), info.size()),
        OSSL_PARAM_construct_end(),
    };
    Bytes out(length);
    const bool derived = context && EVP_KDF_derive(context.get(), out.data(), out.size(), params) == 1;
    // As in sharedSecret, the plain buffer is erased before a failure is reported.
    SymmetricKey key(out);
    OPENSSL_cleanse(out.data(), out.size());
    if (!derived) throw CryptoError("Could not derive the pairing key.");
    return key;
}

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count);
    // RAND_bytes takes an int, so a larger count is refused before the cast could change it.
    if (count > std::size_t(INT_MAX) || RAND_bytes(bytes.data(), int(count)) != 1) {
        throw CryptoError("The system's secure random generator failed.");
    }
    return bytes;
}

// Different lengths return at once. For equal lengths the time does not depend on where the bytes
// differ, so timing tells nothing about how much of a proof was right.
bool sameBytes(ByteView a, ByteView b) {
    return a.size() == b.size() && (a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace crypto
}  // namespace quillaro

std::size_t std::hash<quillaro::SymmetricKey>::operator()(const quillaro::SymmetricKey& key) const noexcept {
    quillaro::Hasher hasher;
    hasher(key.size());
    for (std::uint8_t byte : key.bytes()) hasher(byte);
    return hasher.value();
}
