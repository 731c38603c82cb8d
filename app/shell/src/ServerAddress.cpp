#include "quillaro/shell/ServerAddress.h"

namespace quillaro {

bool ServerAddress::accepts(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty()) return false;
    if (address.scheme() == QLatin1String("https")) return true;
    return address.scheme() == QLatin1String("http") && address.host() == QLatin1String("127.0.0.1");
}

}  // namespace quillaro
