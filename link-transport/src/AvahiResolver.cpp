/*
 * Looks up a named service and hands the caller its address and port, or a text saying why there
 * is none. resolve() checks the interface and the session, then starts an Avahi resolver whose
 * answer reaches found() on the poll thread. Failures noticed in resolve() itself call done on the
 * caller's thread before it returns. The Pending records stay in pending_ until the destructor.
 */
#include <net/if.h>

#include <memory>
#include <mutex>

#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>

#include "AvahiSession.h"
#include "quillaro/link-transport/ServiceResolver.h"

namespace quillaro {
namespace {

// Resolves services through its own session, made on first use and ended with the resolver
// (which the connection owns on its thread).
class SystemServiceResolver final : public ServiceResolver {
public:
    // The session goes first: it stops the poll thread and frees the client with its resolvers, so
    // nothing still uses a Pending when it is deleted.
    ~SystemServiceResolver() override {
        session_.reset();
        for (auto* pending : pending_) delete pending;
    }

    void resolve(const LinkEndpoint::Service& service, const std::optional<std::string>& interfaceName,
                 std::function<void(Outcome)> done) override {
        AvahiIfIndex interface = AVAHI_IF_UNSPEC;
        if (interfaceName) {
            const unsigned index = if_nametoindex(interfaceName->c_str());
            if (index == 0) {
                done("There is no network interface " + *interfaceName + ".");
                return;
            }
            interface = static_cast<AvahiIfIndex>(index);
        }
        if (!session_) session_ = std::make_unique<transport_detail::AvahiSession>("com.tovanely.link.connection");
        if (!session_->client()) {
            done(std::string("The phone's service cannot be resolved without a DNS-SD daemon."));
            return;
        }
        auto* pending = new Pending{std::move(done), nullptr};
        pending_.push_back(pending);
        // The poll thread is already running, so Avahi may be called only under its lock. The lock
        // also holds back found() until pending->resolver is set; otherwise the pointer could be
        // stored after found() had freed the resolver.
        session_->locked([&] {
            pending->resolver = avahi_service_resolver_new(
                session_->client(), interface, AVAHI_PROTO_UNSPEC, service.name.c_str(), service.type.c_str(),
                service.domain.c_str(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), &SystemServiceResolver::found,
                pending);
            if (!pending->resolver) {
                finish(pending, std::string("The phone's service cannot be resolved: ") +
                                    avahi_strerror(avahi_client_errno(session_->client())));
            }
        });
    }

private:
    struct Pending {
        std::function<void(Outcome)> done;
        AvahiServiceResolver* resolver;
    };

    static void finish(Pending* pending, Outcome outcome) {
        if (!pending->done) return;
        // Moved out and cleared before the call, so a second finish() for the same request does
        // nothing.
        auto done = std::move(pending->done);
        pending->done = nullptr;
        done(std::move(outcome));
    }

    static void found(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol, AvahiResolverEvent event,
                      const char*, const char*, const char*, const char*, const AvahiAddress* address,
                      uint16_t port, AvahiStringList*, AvahiLookupResultFlags, void* data) {
        auto* pending = static_cast<Pending*>(data);
        if (event != AVAHI_RESOLVER_FOUND || !address) {
            finish(pending, std::string("The phone's service did not resolve."));
        } else {
            char text[AVAHI_ADDRESS_STR_MAX];
            avahi_address_snprint(text, sizeof text, address);
            QHostAddress host(QString::fromLatin1(text));
            // A link-local IPv6 address is usable only together with its interface: fe80::1
            // answered on eth0 becomes fe80::1%eth0. The scope is the interface that answered, so
            // it is also there when the caller named none.
            if (address->proto == AVAHI_PROTO_INET6 && host.isLinkLocal()) {
                char name[IF_NAMESIZE] = {};
                if (if_indextoname(static_cast<unsigned>(interface), name)) host.setScopeId(QString::fromLatin1(name));
            }
            finish(pending, Resolved{host, port});
        }
        // One answer is enough; a resolver left alive would keep watching the service and call
        // again.
        avahi_service_resolver_free(resolver);
        pending->resolver = nullptr;
    }

    std::unique_ptr<transport_detail::AvahiSession> session_;
    std::vector<Pending*> pending_;
};

}  // namespace

std::shared_ptr<ServiceResolver> ServiceResolver::system() { return std::make_shared<SystemServiceResolver>(); }

}  // namespace quillaro
