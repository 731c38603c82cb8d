/*
 * Gathers the update settings of the build and checks them as a whole. `current` reads the three
 * values and `from` accepts them only if the feed address and the public key both hold up, so the
 * caller gets complete settings or none.
 */
#include "quillaro/shell/UpdateSettings.h"

#include "BuildSetting.h"
#include "quillaro/shell/ServerAddress.h"

#ifndef QUILLARO_UPDATE_FEED
// This default and the two below let the code compile when the build defines no value.
#define QUILLARO_UPDATE_FEED ""
#endif
#ifndef QUILLARO_UPDATE_DOMAIN
#define QUILLARO_UPDATE_DOMAIN ""
#endif
#ifndef QUILLARO_UPDATE_PUBLIC_KEY
#define QUILLARO_UPDATE_PUBLIC_KEY ""
#endif

namespace quillaro {

std::optional<UpdateSettings> UpdateSettings::current() {
    return from(buildSetting("QUILLARO_UPDATE_FEED", QUILLARO_UPDATE_FEED),
                buildSetting("QUILLARO_UPDATE_DOMAIN", QUILLARO_UPDATE_DOMAIN).toStdString(),
                buildSetting("QUILLARO_UPDATE_PUBLIC_KEY", QUILLARO_UPDATE_PUBLIC_KEY));
}

std::optional<UpdateSettings> UpdateSettings::from(const QString& feed, const std::string& domain,
                                                   const QString& publicKeyBase64) {
    const QUrl url(feed.trimmed(), QUrl::StrictMode);
    if (!ServerAddress::accepts(url)) return std::nullopt;
    // Decoding stops at the first character that is not base64; without the option Qt would skip
    // it and could yield a different key.
    const auto key = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != publicKeyBytes) return std::nullopt;
    // The caption names the feed's own domain when the build names none.
    return UpdateSettings{url, domain.empty() ? url.host().toStdString() : domain, key.decoded};
}

}  // namespace quillaro
