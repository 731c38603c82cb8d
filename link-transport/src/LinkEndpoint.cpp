/*
 * Gives an endpoint as text: a service's name, type and domain joined by dots, or a host address
 * with its port.
 */
#include "quillaro/link-transport/LinkEndpoint.h"

namespace quillaro {

std::string LinkEndpoint::description() const {
    if (const auto* service = std::get_if<Service>(&place)) {
        return service->name + "." + service->type + "." + service->domain;
    }
    const auto& host = std::get<HostPort>(place);
    const std::string address = host.address.toString().toStdString();
    const bool v6 = host.address.protocol() == QAbstractSocket::IPv6Protocol;
    // Brackets keep the colons of an IPv6 address apart from the port: ::1 with port 80 gives
    // [::1]:80.
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(host.port);
}

}  // namespace quillaro
