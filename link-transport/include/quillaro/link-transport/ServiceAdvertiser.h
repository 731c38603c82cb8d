#pragma once

#include <cstdint>
#include <memory>

#include "quillaro/link-transport/LinkParameters.h"

namespace quillaro {

// Publishes a listener's service on the local network; dropping the handle withdraws it.
class ServiceAdvertiser {
public:
    class Advertisement {
    public:
        virtual ~Advertisement() = default;
    };

    virtual ~ServiceAdvertiser() = default;
    // Never fails: without a DNS-SD daemon the service is simply not found.
    virtual std::unique_ptr<Advertisement> publish(const LinkAdvertisement& service, std::uint16_t port) = 0;

    // The system's DNS-SD daemon (Avahi).
    static std::shared_ptr<ServiceAdvertiser> system();
};

}  // namespace quillaro
