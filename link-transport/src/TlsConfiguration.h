#pragma once

#include <QSslConfiguration>
#include <QSslPreSharedKeyAuthenticator>

#include "quillaro/link-transport/LinkParameters.h"

namespace quillaro::transport_detail {

// TLS 1.2 only, the one pre-shared-key suite, no certificates and no certificate checks. An
// empty configuration (a null cipher) when this Qt or OpenSSL does not offer the suite, so the
// handshake fails rather than falling back to another.
QSslConfiguration tlsConfiguration();
bool tlsSuiteAvailable();

// The client offers its first key; the server answers with the key of the offered identity, and
// with none (which fails the handshake) for an identity it does not hold.
void answerAsClient(const LinkTls& tls, QSslPreSharedKeyAuthenticator& authenticator);
void answerAsServer(const LinkTls& tls, QSslPreSharedKeyAuthenticator& authenticator);

}  // namespace quillaro::transport_detail
