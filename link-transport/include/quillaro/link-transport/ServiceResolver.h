#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <QHostAddress>

#include "quillaro/link-transport/LinkEndpoint.h"

namespace quillaro {

// Turns a DNS-SD service into an address and port, for a connection that starts towards one.
class ServiceResolver {
public:
    struct Resolved {
        QHostAddress address;
        std::uint16_t port = 0;
    };
    // The address, or a text saying why there is none.
    using Outcome = std::variant<Resolved, std::string>;

    virtual ~ServiceResolver() = default;
    // Resolves on the named interface only when one is given; `done` runs once, on any thread.
    virtual void resolve(const LinkEndpoint::Service& service, const std::optional<std::string>& interfaceName,
                         std::function<void(Outcome)> done) = 0;

    // The system's DNS-SD daemon (Avahi).
    static std::shared_ptr<ServiceResolver> system();
};

}  // namespace quillaro
