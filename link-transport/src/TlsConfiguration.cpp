/*
 * Limits Qt's TLS to one named cipher under TLS 1.2 and supplies the pre-shared-key answers for
 * both ends of a link. The client names the identity at the front of its key list, and the server
 * searches its own list for that identity to find the matching key.
 */
#include "TlsConfiguration.h"

#include <QSslCipher>
#include <QSslSocket>

namespace quillaro::transport_detail {

namespace {
QByteArray bytesOf(const SymmetricKey& key) {
    // The pointer-and-size constructor copies the bytes, and keeps zero bytes that a
    // null-terminated read would stop at.
    return QByteArray(reinterpret_cast<const char*>(key.bytes().data()), static_cast<qsizetype>(key.size()));
}
}  // namespace

bool tlsSuiteAvailable() {
    return !QSslCipher(QString::fromLatin1(LinkTls::cipherName), QSsl::TlsV1_2).isNull();
}

QSslConfiguration tlsConfiguration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setCaCertificates({});
    QSslCipher suite(QString::fromLatin1(LinkTls::cipherName), QSsl::TlsV1_2);
    configuration.setCiphers(QList<QSslCipher>{suite});
    return configuration;
}

void answerAsClient(const LinkTls& tls, QSslPreSharedKeyAuthenticator& authenticator) {
    if (tls.keys.empty()) return;
    const auto& entry = tls.keys.front();
    authenticator.setIdentity(QByteArray::fromStdString(entry.identity));
    authenticator.setPreSharedKey(bytesOf(entry.key));
}

void answerAsServer(const LinkTls& tls, QSslPreSharedKeyAuthenticator& authenticator) {
    const std::string offered = authenticator.identity().toStdString();
    for (const auto& entry : tls.keys) {
        if (entry.identity == offered) {
            // With duplicate identities the first entry in the list wins.
            authenticator.setPreSharedKey(bytesOf(entry.key));
            return;
        }
    }
}

}  // namespace quillaro::transport_detail
