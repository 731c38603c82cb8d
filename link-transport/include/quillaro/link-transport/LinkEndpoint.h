#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <QHostAddress>

namespace quillaro {

// Where a link connection goes: an address and port, or a DNS-SD service that is resolved to one
// when the connection starts.
struct LinkEndpoint {
    struct HostPort {
        QHostAddress address;
        std::uint16_t port = 0;
        bool operator==(const HostPort&) const = default;
    };
    struct Service {
        std::string name;
        std::string type;  // "_quillaro-cam._tcp"
        std::string domain = "local";
        bool operator==(const Service&) const = default;
    };

    std::variant<HostPort, Service> place;

    static LinkEndpoint hostPort(QHostAddress address, std::uint16_t port) { return {HostPort{std::move(address), port}}; }
    static LinkEndpoint service(std::string name, std::string type, std::string domain = "local") {
        return {Service{std::move(name), std::move(type), std::move(domain)}};
    }

    // "127.0.0.1:5000", "[::1]:5000", or "Ana’s iPhone._quillaro-cam._tcp.local".
    std::string description() const;
    bool operator==(const LinkEndpoint&) const = default;
};

}  // namespace quillaro
