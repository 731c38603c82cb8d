/*
 * Finds a name for this computer, trying hostnamed's pretty name over D-Bus, then the host name,
 * then a fixed word, so the result is not empty.
 */
#include <unistd.h>

#include <climits>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "quillaro/phone/PhoneLink.h"

namespace quillaro {

std::string computerName() {
    auto ask = QDBusMessage::createMethodCall("org.freedesktop.hostname1", "/org/freedesktop/hostname1",
                                              "org.freedesktop.DBus.Properties", "Get");
    ask << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    // hostnamed starts on demand; a machine without it answers at once with an error.
    const QDBusMessage reply = QDBusConnection::systemBus().call(ask, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QString pretty = reply.arguments().constFirst().value<QDBusVariant>().variant().toString().trimmed();
        if (!pretty.isEmpty()) return pretty.toStdString();
    }
    // Zero-filled and one byte longer than the size passed to gethostname, so the text stays
    // terminated even if the name is cut short.
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') return host;
    return "Computer";
}

}  // namespace quillaro
