#pragma once

#include <string>

#include "quillaro/link/LinkCrypto.h"
#include "quillaro/link/PairingMessages.h"

// The pure cryptography of pairing: nonces, the commitment, the shared key, the six-digit code
// and the confirmation proof.
namespace quillaro::PairingMath {

// 32 fresh bytes from the secure generator.
Bytes nonce();
// SHA-256 of the raw public key followed by the nonce.
Bytes commitment(ByteView publicKey, ByteView nonce);
// P-256 agreement, then HKDF-SHA256 salted with the initiator's nonce and then the responder's,
// the pairing label as info: 32 bytes. Throws CryptoError for an unusable peer key.
SymmetricKey sharedKey(const P256PrivateKey& privateKey, ByteView peerPublicKey, ByteView initiatorNonce,
                       ByteView responderNonce);
// Six decimal digits, leading zeros kept: the first four bytes of HMAC(key, code word),
// big-endian, modulo 1,000,000.
std::string code(const SymmetricKey& key);
// HMAC(key, proof prefix ‖ role's raw value): 32 bytes, different for the two roles.
Bytes proof(const SymmetricKey& key, PairingRole role);

}  // namespace quillaro::PairingMath
