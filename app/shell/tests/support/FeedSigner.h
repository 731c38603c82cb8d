#pragma once

// The maker's side of the update feed, for tests: an Ed25519 key made in the test, and feeds
// signed with it.

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace quillaro::testing {

class FeedSigner {
public:
    FeedSigner() {
        const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY* made = nullptr;
        if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1) {
            throw std::runtime_error("no Ed25519 key");
        }
        key_.reset(made);
    }

    // The 32 bytes of the public key, and in base64 as the build setting takes it.
    QByteArray publicKey() const {
        QByteArray bytes(32, '\0');
        std::size_t length = 32;
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(bytes.data()), &length);
        return bytes;
    }
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }

    QByteArray sign(const QByteArray& text) const {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        std::size_t length = 64;
        if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(text.constData()), std::size_t(text.size())) != 1) {
            throw std::runtime_error("could not sign");
        }
        return signature;
    }

    static QByteArray announcement(const std::string& version, const std::string& page) {
        return QByteArray::fromStdString(R"({"version":")" + version + R"(","page":")" + page + R"("})");
    }
    // The feed as the server sends it: the announcement's text and its signature.
    static QByteArray envelope(const QByteArray& text, const QByteArray& signature) {
        QByteArray quoted = text;
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        return R"({"signed":")" + quoted + R"(","signature":")" + signature.toBase64() + R"("})";
    }
    QByteArray feed(const std::string& version, const std::string& page = "https://tovanely.com/quillaro/releases") const {
        const QByteArray text = announcement(version, page);
        return envelope(text, sign(text));
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, &EVP_PKEY_free};
};

}  // namespace quillaro::testing
