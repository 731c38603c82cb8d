#pragma once

#include <QUrl>

namespace quillaro::ServerAddress {

// Whether the application may talk to a server at this address: https with a host (and Qt's
// certificate checks), or plain http to 127.0.0.1 only, for tests. No user name or password in it.
bool accepts(const QUrl& address);

}  // namespace quillaro::ServerAddress
