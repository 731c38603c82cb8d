/*
 * Applies link settings to sockets, through Qt where it has an option and through setsockopt on
 * the descriptor for the keep-alive idle time and the binding to a device.
 */
#include "SocketOptions.h"

#include <QVariant>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace quillaro::transport_detail {

void applyTcpOptions(QAbstractSocket& socket, const LinkParameters& parameters) {
    socket.setSocketOption(QAbstractSocket::LowDelayOption, QVariant(parameters.noDelay ? 1 : 0));
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, QVariant(parameters.keepAlive ? 1 : 0));
    // Qt gives -1 as the descriptor of a socket that has none yet, and the idle time is then left
    // out.
    if (parameters.keepAlive && socket.socketDescriptor() >= 0) {
        int idle = static_cast<int>(parameters.keepAliveIdle.count());
        setsockopt(static_cast<int>(socket.socketDescriptor()), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    }
}

bool bindToDevice(qintptr descriptor, const std::string& interfaceName) {
    return setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                      static_cast<socklen_t>(interfaceName.size())) == 0;
}

}  // namespace quillaro::transport_detail
