#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <string>

namespace quillaro {

// Where the update checks look and whom they trust: the signed feed's address, the domain the
// Updates tab names, and the maker's Ed25519 public key (32 bytes, written in base64). Settings
// of the build that QUILLARO_UPDATE_FEED, QUILLARO_UPDATE_DOMAIN and QUILLARO_UPDATE_PUBLIC_KEY
// override. Without a feed address and a key there are no update checks.
struct UpdateSettings {
    QUrl feed;
    std::string domain;
    QByteArray publicKey;

    static std::optional<UpdateSettings> current();
    // Nothing when the address may not be fetched (ServerAddress) or the key is no 32-byte key.
    static std::optional<UpdateSettings> from(const QString& feed, const std::string& domain,
                                              const QString& publicKeyBase64);

    static constexpr int publicKeyBytes = 32;
};

}  // namespace quillaro
