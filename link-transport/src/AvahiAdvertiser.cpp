/*
 * Publishes a service through Avahi for as long as the returned handle lives. The handle's session
 * calls publish() when the daemon runs, which creates the entry group on first need and fills it,
 * and withdraw() when the daemon is lost, which empties it. A name collision, reported either by
 * the add call or later by the group callback, goes through rename() back to add(). These
 * callbacks run on the constructing thread while the session is being made, and on its poll thread
 * afterwards.
 */
#include <memory>
#include <string>

#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include "AvahiSession.h"
#include "quillaro/link-transport/ServiceAdvertiser.h"
#include "quillaro/platform/Logger.h"

namespace quillaro {
namespace {

const Logger& log() {
    static const Logger logger("link");
    return logger;
}

// One entry group holding the service; a name already taken on the network is replaced by
// Avahi's alternative ("Name #2") and published again.
class AvahiAdvertisement final : public ServiceAdvertiser::Advertisement {
public:
    // name_ can be copied from service_.name because service_ is declared first. The session is
    // made in the body because its constructor can already call publish(), which needs the other
    // members initialised.
    AvahiAdvertisement(LinkAdvertisement service, std::uint16_t port)
        : service_(std::move(service)), name_(service_.name), port_(port) {
        session_ = std::make_unique<transport_detail::AvahiSession>(
            "com.tovanely.link.listener",
            transport_detail::AvahiSession::Callbacks{[this](AvahiClient* client) { publish(client); },
                                            [this] { withdraw(); }});
    }

    ~AvahiAdvertisement() override {
        // The session frees the client and with it the group.
        session_.reset();
    }

private:
    // Can run again after withdraw(), when the daemon is back to running; the emptied group is
    // then reused.
    void publish(AvahiClient* client) {
        if (!group_) group_ = avahi_entry_group_new(client, &AvahiAdvertisement::groupChanged, this);
        if (!group_) {
            log().error("Cannot advertise the link service: ", avahi_strerror(avahi_client_errno(client)));
            return;
        }
        add();
    }

    void add() {
        // Null is the empty list. Each added pair becomes the new head, so the pointer has to be
        // carried through the loop.
        AvahiStringList* txt = nullptr;
        for (const auto& [key, value] : service_.txt) txt = avahi_string_list_add_pair(txt, key.c_str(), value.c_str());
        int result = avahi_entry_group_add_service_strlst(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                          AvahiPublishFlags(0), name_.c_str(), service_.type.c_str(),
                                                          nullptr, nullptr, port_, txt);
        avahi_string_list_free(txt);
        if (result == AVAHI_ERR_COLLISION) {
            rename();
            return;
        }
        if (result < 0 || avahi_entry_group_commit(group_) < 0) {
            log().error("Cannot advertise the link service: ", avahi_strerror(result));
        }
    }

    // Each name is derived from the current one: "Desk" becomes "Desk #2" and, if that is taken
    // too, "Desk #3".
    void rename() {
        char* alternative = avahi_alternative_service_name(name_.c_str());
        log().notice("The service name is taken; advertising as another");
        name_ = alternative;
        avahi_free(alternative);
        avahi_entry_group_reset(group_);
        add();
    }

    void withdraw() {
        if (group_) avahi_entry_group_reset(group_);
    }

    static void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState state, void* data) {
        auto* self = static_cast<AvahiAdvertisement*>(data);
        if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            // Avahi can call this from inside avahi_entry_group_new, before publish() has stored
            // the result, so the group is taken from the argument.
            self->group_ = group;
            self->rename();
        }
    }

    LinkAdvertisement service_;
    std::string name_;
    std::uint16_t port_;
    AvahiEntryGroup* group_ = nullptr;
    std::unique_ptr<transport_detail::AvahiSession> session_;
};

class AvahiAdvertiser final : public ServiceAdvertiser {
public:
    std::unique_ptr<Advertisement> publish(const LinkAdvertisement& service, std::uint16_t port) override {
        return std::make_unique<AvahiAdvertisement>(service, port);
    }
};

}  // namespace

std::shared_ptr<ServiceAdvertiser> ServiceAdvertiser::system() { return std::make_shared<AvahiAdvertiser>(); }

}  // namespace quillaro
