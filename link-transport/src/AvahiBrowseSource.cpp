/*
 * Keeps a live list of the services of one type and passes the whole list to a callback when it
 * changes. Browser events add and remove entries; each entry's resolver then supplies the TXT id,
 * and report() leaves out entries that have no answer yet. When the daemon is lost, the entries
 * and the browser are released, and the next running state starts browsing again. Events arrive on
 * the session's poll thread, apart from those during construction.
 */
#include <net/if.h>

#include <cstdint>
#include <memory>
#include <set>
#include <tuple>

#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include "AvahiSession.h"
#include "quillaro/link-transport/BrowseSource.h"

namespace quillaro {
namespace {

// A service browser with one resolver per interface and service name, which reads the TXT
// record and keeps watching it. A result is reported once its resolver has answered.
class AvahiWatch final : public BrowseSource::Watch {
public:
    AvahiWatch(std::string type, BrowseSource::Changed changed) : type_(std::move(type)), changed_(std::move(changed)) {
        // The session may call browse() from within its constructor, while session_ is still null,
        // which is why the client comes as an argument. Without a client no event will ever come,
        // so the empty list is sent from here.
        session_ = std::make_unique<transport_detail::AvahiSession>(
            "com.tovanely.link.browser",
            transport_detail::AvahiSession::Callbacks{[this](AvahiClient* client) { browse(client); }, [this] { lost(); }});
        if (!session_->client()) changed_({});
    }

    // Ending the session stops the poll thread, so no callback can reach the entries and contexts
    // while they are destroyed. Freeing the client also frees the browser and the resolvers.
    ~AvahiWatch() override { session_.reset(); }

private:
    struct Key {
        AvahiIfIndex interface;
        std::string name;
        std::string domain;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        Key key;
        // Avahi announces a service once per protocol. One seen over IPv4 and then IPv6 is a
        // single entry with two protocols, and stays listed until both are withdrawn.
        std::set<AvahiProtocol> protocols;
        // Not freed with the entry: lost() and removed() free it by hand, and otherwise it goes
        // with the client.
        AvahiServiceResolver* resolver = nullptr;
        bool answered = false;
        std::optional<std::string> id;
        LinkInterface interface;
    };
    // The user data of a resolver's callback. It carries the key rather than a pointer to the
    // entry, so an answer whose entry is gone finds nothing and is ignored.
    struct Context {
        AvahiWatch* watch;
        Key key;
    };

    void browse(AvahiClient* client) {
        client_ = client;
        // The running state can be reported again while the browser is still alive; a second
        // browser would announce every service twice.
        if (browser_) return;
        browser_ = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type_.c_str(), nullptr,
                                             AvahiLookupFlags(0), &AvahiWatch::browsed, this);
        if (!browser_) changed_({});
    }

    void lost() {
        // The daemon went away: what it showed is gone with it.
        for (auto& entry : entries_) {
            if (entry->resolver) avahi_service_resolver_free(entry->resolver);
        }
        entries_.clear();
        if (browser_) avahi_service_browser_free(browser_);
        // Cleared so that the next browse() makes a new browser.
        browser_ = nullptr;
        report();
    }

    Entry* find(const Key& key) {
        for (auto& entry : entries_) {
            if (entry->key == key) return entry.get();
        }
        return nullptr;
    }

    static void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                        const char* name, const char*, const char* domain, AvahiLookupResultFlags, void* data) {
        auto* self = static_cast<AvahiWatch*>(data);
        switch (event) {
        case AVAHI_BROWSER_NEW:
            self->added({interface, name, domain}, protocol);
            break;
        case AVAHI_BROWSER_REMOVE:
            self->removed({interface, name, domain}, protocol);
            break;
        case AVAHI_BROWSER_ALL_FOR_NOW:
            // Sends the first list even when it is empty, so the caller learns that nothing has
            // been found so far.
            if (!self->reported_) self->report();
            break;
        default:
            break;
        }
    }

    void added(const Key& key, AvahiProtocol protocol) {
        if (auto* entry = find(key)) {
            entry->protocols.insert(protocol);
            return;
        }
        auto entry = std::make_unique<Entry>();
        entry->key = key;
        entry->protocols.insert(protocol);
        char name[IF_NAMESIZE] = {};
        if (if_indextoname(static_cast<unsigned>(key.interface), name)) entry->interface.name = name;
        entry->interface.index = key.interface;
        entry->interface.isWiFi = NetworkInterfaces::system().isWiFi(entry->interface.name);
        // Held by unique_ptr so that the address given to Avahi stays valid when the vector grows.
        contexts_.push_back(std::make_unique<Context>(Context{this, key}));
        entry->resolver = avahi_service_resolver_new(client_, key.interface, protocol, key.name.c_str(), type_.c_str(),
                                                     key.domain.c_str(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0),
                                                     &AvahiWatch::resolved, contexts_.back().get());
        // Without a resolver no answer can come, so the service counts as answered and is listed
        // at once, without an id.
        if (!entry->resolver) entry->answered = true;
        entries_.push_back(std::move(entry));
        if (entries_.back()->answered) report();
    }

    void removed(const Key& key, AvahiProtocol protocol) {
        auto* entry = find(key);
        if (!entry) return;
        entry->protocols.erase(protocol);
        if (!entry->protocols.empty()) return;
        // The resolver goes before its context, because it holds a pointer to it.
        if (entry->resolver) avahi_service_resolver_free(entry->resolver);
        std::erase_if(entries_, [&](const auto& e) { return e->key == key; });
        std::erase_if(contexts_, [&](const auto& c) { return c->key == key; });
        report();
    }

    static void resolved(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event, const char*,
                         const char*, const char*, const char*, const AvahiAddress*, uint16_t, AvahiStringList* txt,
                         AvahiLookupResultFlags, void* data) {
        auto* context = static_cast<Context*>(data);
        auto* entry = context->watch->find(context->key);
        if (!entry) return;
        // A service that answers again was announced anew, on another port perhaps, though the
        // list reads the same: it is reported all the same, so that a phone paired anew is reached.
        const bool announcedAgain = entry->answered && event == AVAHI_RESOLVER_FOUND;
        entry->answered = true;
        // A failed lookup keeps the service in the list but without an id. An "id" item that has
        // no value gives an empty string, which is distinct from no id.
        entry->id.reset();
        if (event == AVAHI_RESOLVER_FOUND) {
            if (AvahiStringList* item = avahi_string_list_find(txt, "id")) {
                char* key = nullptr;
                char* value = nullptr;
                if (avahi_string_list_get_pair(item, &key, &value, nullptr) == 0) {
                    entry->id = value ? std::string(value) : std::string();
                    avahi_free(key);
                    avahi_free(value);
                }
            }
        }
        context->watch->report(announcedAgain);
    }

    void report(bool evenIfSame = false) {
        std::vector<BrowseSource::Result> results;
        for (const auto& entry : entries_) {
            if (!entry->answered) continue;
            results.push_back({entry->key.name, type_, entry->key.domain, entry->interface, entry->id});
        }
        // The first report goes out whatever it holds; later ones need a list that differs from
        // the last, order included, or evenIfSame.
        if (reported_ && results == last_ && !evenIfSame) return;
        reported_ = true;
        last_ = results;
        changed_(std::move(results));
    }

    std::string type_;
    BrowseSource::Changed changed_;
    AvahiClient* client_ = nullptr;
    AvahiServiceBrowser* browser_ = nullptr;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Context>> contexts_;
    bool reported_ = false;
    std::vector<BrowseSource::Result> last_;
    std::unique_ptr<transport_detail::AvahiSession> session_;
};

class AvahiBrowseSource final : public BrowseSource {
public:
    std::unique_ptr<Watch> watch(const std::string& serviceType, Changed changed) override {
        return std::make_unique<AvahiWatch>(serviceType, std::move(changed));
    }
};

}  // namespace

std::shared_ptr<BrowseSource> BrowseSource::system() { return std::make_shared<AvahiBrowseSource>(); }

}  // namespace quillaro
