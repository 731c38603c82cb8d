/*
 * Checks the pairing arithmetic in layers, from whole results down to the primitives. Stored
 * vectors are replayed through both key holders, so the shared key, code, commitment and proofs
 * must agree with the file and with each other. Further tests fix sizes and input order without
 * any vectors, and feed in peer keys and scalars that have to be refused with CryptoError. The
 * last test pins the hash, HMAC, HKDF and ECDH functions to published answers, which helps tell a
 * broken primitive from a wrong formula.
 */
#include "quillaro/link/PairingMath.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "quillaro/link/PairingConstants.h"

namespace quillaro {
namespace {

// Reads two digits per byte, so "00ff" becomes the bytes 0x00 and 0xFF. The bound i + 1 < size
// drops a lone last digit, and empty text gives empty bytes.
Bytes hex(std::string_view text) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(std::uint8_t(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Copies the view into owned bytes so that gtest can compare it with a decoded field.
Bytes toBytes(ByteView view) { return Bytes(view.begin(), view.end()); }

// QUILLARO_SOURCE_DIR has to be a string literal, because the path is joined to it at compile
// time.
Json vectors() {
    std::ifstream in(QUILLARO_SOURCE_DIR "/link/tests/fixtures/pairing-vectors.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Made by fixtures/make-pairing-vectors.py with Python's cryptography package.
TEST(PairingMath, MatchesAnIndependentImplementationByteForByte) {
    const Json all = vectors();
    // An ASSERT, because all[2] is read after the loop and must exist.
    ASSERT_EQ(all.size(), 3u);
    for (const auto& v : all) {
        const auto field = [&](const char* key) { return hex(v[key].get<std::string>()); };
        const auto initiator = P256PrivateKey::fromScalar(field("initiatorScalar"));
        const auto responder = P256PrivateKey::fromScalar(field("responderScalar"));
        // Only the scalars go in, so this checks the derivation of the public half before anything
        // is built on it.
        EXPECT_EQ(initiator.rawPublicKey(), field("initiatorPublicKey"));
        EXPECT_EQ(responder.rawPublicKey(), field("responderPublicKey"));
        EXPECT_EQ(PairingMath::commitment(initiator.rawPublicKey(), field("initiatorNonce")), field("commitment"));
        const auto key = PairingMath::sharedKey(initiator, field("responderPublicKey"), field("initiatorNonce"),
                                                field("responderNonce"));
        EXPECT_EQ(toBytes(key.bytes()), field("sharedKey"));
        // The responder combines its own private key with the initiator's public key. ECDH gives
        // both sides the same secret, so the keys match as long as the nonces are passed in the
        // same order.
        EXPECT_EQ(PairingMath::sharedKey(responder, field("initiatorPublicKey"), field("initiatorNonce"),
                                         field("responderNonce")),
                  key)
            << "both sides put the initiator's nonce first";
        // The reversed nonces have an expected key of their own in the file, so the order is
        // checked by value and not merely by inequality.
        EXPECT_EQ(toBytes(PairingMath::sharedKey(initiator, field("responderPublicKey"), field("responderNonce"),
                                                 field("initiatorNonce"))
                              .bytes()),
                  field("swappedNoncesKey"));
        EXPECT_NE(field("swappedNoncesKey"), field("sharedKey"));
        EXPECT_EQ(PairingMath::code(key), v["code"].get<std::string>());
        EXPECT_EQ(PairingMath::proof(key, PairingRole::initiator), field("initiatorProof"));
        EXPECT_EQ(PairingMath::proof(key, PairingRole::responder), field("responderProof"));
    }
    // A small number shows whether the code keeps its leading zeros: 4217 would have to read
    // "004217" to stay six characters long.
    EXPECT_EQ(all[2]["code"].get<std::string>()[0], '0') << "the script finds a code below 100,000";
}

TEST(PairingMath, NumbersOfThePairing) {
    // Any fixed key will do here, since the checks concern length, digits and the difference
    // between roles, not exact values.
    const SymmetricKey key(Bytes(32, 0x42));
    const std::string code = PairingMath::code(key);
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_NE(PairingMath::proof(key, PairingRole::initiator), PairingMath::proof(key, PairingRole::responder));
    EXPECT_EQ(PairingMath::proof(key, PairingRole::initiator).size(), 32u);

    const Bytes publicKey(64, 1);
    const Bytes nonce(32, 2);
    // Builds the wrong order, 32 nonce bytes followed by 64 key bytes, to show that its hash is
    // not the commitment.
    Bytes nonceFirst = nonce;
    nonceFirst.insert(nonceFirst.end(), publicKey.begin(), publicKey.end());
    EXPECT_EQ(PairingMath::commitment(publicKey, nonce).size(), 32u);
    EXPECT_NE(PairingMath::commitment(publicKey, nonce), crypto::sha256(nonceFirst)) << "the public key comes first";

    const Bytes a = PairingMath::nonce();
    EXPECT_EQ(a.size(), 32u);
    // Two calls in a row must differ, so a constant nonce would fail here.
    EXPECT_NE(a, PairingMath::nonce());
    // The label is spelled out so that changing the constant also means changing this line.
    EXPECT_EQ(PairingConstants::label, "quillaro-link-pairing-v1");
}

TEST(PairingMath, UnusablePeerKeysThrow) {
    const auto mine = P256PrivateKey::generate();
    // A raw public key is x followed by y, 32 bytes each, without a prefix. Flipping the lowest
    // bit of byte 63 changes y alone, and for a given x only y and its negative lie on the curve.
    Bytes offCurve = mine.rawPublicKey();
    offCurve[63] ^= 0x01;
    // Each coordinate becomes 2^256 - 1, which is larger than the P-256 field prime.
    Bytes beyondField(64, 0xFF);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"63 bytes", Bytes(63, 1)},
        {"65 bytes with the prefix", [&] {
             // 0x04 is the standard marker of an uncompressed point. The 64 bytes after it are a
             // valid key, so the extra byte is the only thing wrong.
             Bytes b{0x04};
             const Bytes raw = P256PrivateKey::generate().rawPublicKey();
             b.insert(b.end(), raw.begin(), raw.end());
             return b;
         }()},
        {"64 bytes off the curve", offCurve},
        {"coordinates beyond the field", beyondField},
        {"the point at infinity's zeros", Bytes(64, 0)},
    };
    for (const auto& [name, key] : cases) {
        // Both nonces have their regular 32 bytes, which leaves the peer key as the odd argument
        // in each row.
        EXPECT_THROW(PairingMath::sharedKey(mine, key, Bytes(32), Bytes(32)), CryptoError) << name;
    }
    // A scalar needs exactly 32 bytes and a value from 1 to the group order minus 1. These three
    // lines miss the length, the lower bound and the upper bound.
    EXPECT_THROW(P256PrivateKey::fromScalar(Bytes(31, 1)), CryptoError);
    EXPECT_THROW(P256PrivateKey::fromScalar(Bytes(32, 0)), CryptoError);
    EXPECT_THROW(P256PrivateKey::fromScalar(Bytes(32, 0xFF)), CryptoError) << "above the group order";
}

TEST(LinkCrypto, StandardAnswers) {
    // RFC 5869, test cases 1 and 3.
    EXPECT_EQ(toBytes(crypto::hkdfSha256(Bytes(22, 0x0b), hex("000102030405060708090a0b0c"), hex("f0f1f2f3f4f5f6f7f8f9"), 42)
                          .bytes()),
              hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
    // Empty salt and info are valid input: HKDF then uses 32 zero bytes as the salt.
    EXPECT_EQ(toBytes(crypto::hkdfSha256(Bytes(22, 0x0b), {}, {}, 42).bytes()),
              hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"));
    // RFC 4231, test cases 1 and 2.
    EXPECT_EQ(crypto::hmacSha256(Bytes(20, 0x0b), crypto::ascii("Hi There")),
              hex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"));
    EXPECT_EQ(crypto::hmacSha256(crypto::ascii("Jefe"), crypto::ascii("what do ya want for nothing?")),
              hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    // NIST CAVS P-256 ECDH, count 0.
    const auto iut = P256PrivateKey::fromScalar(hex("7d74731637e3607b5b2b60f644a1e269a0ba56721408ab40f1b36e2b68aadbf3"));
    EXPECT_EQ(iut.rawPublicKey(), hex("ead218590119e8876b29146ff89ca61770c4edbbf97d38ce385ed281d8a6b230"
                                      "28af61281fd35e2fa7002523acc85a429cb06ee6648325389f59edfce1405141"));
    // The shared secret is the bare x coordinate of the ECDH point, 32 bytes with no hash applied.
    EXPECT_EQ(toBytes(iut.sharedSecret(hex("700b4e1e3e09eaafecf9b7bf0b109ac945ffb638903c9653c3e8ec205c20eb46"
                                           "db71e509e3fd9b060ddb20ba5c51dcc5948d46fbf640dfe0441782cab85fa4ac"))
                          .bytes()),
              hex("46fc62106420ff012e54a434fbdd2d25ccc5852060561e68040dd7778997bd7b"));
    EXPECT_EQ(crypto::sha256(crypto::ascii("abc")),
              hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_TRUE(crypto::sameBytes(Bytes{1, 2}, Bytes{1, 2}));
    EXPECT_FALSE(crypto::sameBytes(Bytes{1, 2}, Bytes{1, 3}));
    // A matching prefix is not enough; the lengths must agree too.
    EXPECT_FALSE(crypto::sameBytes(Bytes{1, 2}, Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace quillaro
