#pragma once

#include <string>

#include <QAbstractSocket>

#include "quillaro/link-transport/LinkParameters.h"

namespace quillaro::transport_detail {

// No-delay, keep-alive and its idle time on a connected socket.
void applyTcpOptions(QAbstractSocket& socket, const LinkParameters& parameters);
// Restricts a bound socket to one interface (SO_BINDTODEVICE); false with errno set on failure.
bool bindToDevice(qintptr descriptor, const std::string& interfaceName);

}  // namespace quillaro::transport_detail
