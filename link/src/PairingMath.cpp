/*
 * Computes the values both devices compare during pairing: commitment, shared key, code and
 * proofs. Each side must join the inputs in the same order, or the results differ.
 */
#include "quillaro/link/PairingMath.h"

#include <cstdio>

#include "quillaro/link/PairingConstants.h"

namespace quillaro::PairingMath {

Bytes nonce() { return crypto::randomBytes(32); }

Bytes commitment(ByteView publicKey, ByteView nonce) {
    Bytes joined(publicKey.begin(), publicKey.end());
    joined.insert(joined.end(), nonce.begin(), nonce.end());
    return crypto::sha256(joined);
}

SymmetricKey sharedKey(const P256PrivateKey& privateKey, ByteView peerPublicKey, ByteView initiatorNonce,
                       ByteView responderNonce) {
    // The agreed secret is the input key and the two nonces, initiator's first, are the salt, so
    // new nonces give a new key even for the same key pairs.
    const SymmetricKey secret = privateKey.sharedSecret(peerPublicKey);
    Bytes salt(initiatorNonce.begin(), initiatorNonce.end());
    salt.insert(salt.end(), responderNonce.begin(), responderNonce.end());
    return crypto::hkdfSha256(secret.bytes(), salt, crypto::ascii(PairingConstants::label), 32);
}

std::string code(const SymmetricKey& key) {
    const Bytes mac = crypto::hmacSha256(key.bytes(), crypto::ascii(PairingConstants::codeWord));
    // A digest starting 00 0F 42 47 gives 1000007, whose remainder 7 is shown as "000007".
    const std::uint32_t number = std::uint32_t(mac[0]) << 24 | std::uint32_t(mac[1]) << 16 |
                                 std::uint32_t(mac[2]) << 8 | std::uint32_t(mac[3]);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", unsigned(number % 1000000));
    return digits;
}

Bytes proof(const SymmetricKey& key, PairingRole role) {
    std::string message(PairingConstants::proofPrefix);
    // The role makes the two proofs differ, so a device's own proof sent back to it fails.
    message += rawValue(role);
    return crypto::hmacSha256(key.bytes(), crypto::ascii(message));
}

}  // namespace quillaro::PairingMath
