// Browsing, advertising and resolving against a real Avahi daemon, in the network namespace that
// in-network-namespace makes: nothing here reaches a real network.

#include <cstdlib>

#include "../LinkTestSupport.h"
#include "Command.h"
#include "quillaro/link-transport/LinkBrowser.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkListener.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::run;

struct Discovery : ::testing::Test {
    // A skip in SetUp keeps the test body from running, so no listener or browser is started
    // outside the namespace.
    void SetUp() override {
        if (const char* reason = std::getenv("QUILLARO_DISCOVERY_SKIP")) GTEST_SKIP() << reason;
        if (!std::getenv("QUILLARO_IN_NAMESPACE")) GTEST_SKIP() << "not inside its own network namespace";
    }
};

// Keeps the newest list a browser published.
struct Watched {
    struct State {
        std::optional<std::vector<NearbyDevice>> latest;
        // Counts the lists received, so that a test can tell a new list from an earlier one with
        // the same content.
        int lists = 0;
        bool ended = false;
    };
    // The reader holds this pointer too, so the state lives on for as long as either of them needs
    // it.
    std::shared_ptr<State> state = std::make_shared<State>();
    LinkBrowser browser;
    // Declared after state and browser because its initializer uses both.
    QCoro::Task<> reader;

    // A QCoro task runs at once up to its first wait, so the reader is already waiting on the
    // stream when the browser starts.
    explicit Watched(const char* type) : browser(type), reader(read(browser.devices(), state)) { browser.start(); }
    ~Watched() { browser.cancel(); }

    // Static, with its parameters by value: the coroutine keeps its own stream and state and never
    // touches the Watched object.
    static QCoro::Task<> read(AsyncStream<std::vector<NearbyDevice>> devices, std::shared_ptr<State> state) {
        while (auto list = co_await devices.next()) {
            // Each list replaces the one before it, so latest is the whole picture and not a
            // change to it.
            state->latest = std::move(*list);
            ++state->lists;
        }
        state->ended = true;
    }
    // Waits until the newest list meets the condition.
    bool until(const std::function<bool(const std::vector<NearbyDevice>&)>& condition) {
        // The condition is not called before the first list has come. It sees only the newest
        // list, so one that is quickly replaced may go unnoticed; wait for states that last.
        return test::waitUntil([&] { return state->latest && condition(*state->latest); });
    }
};

std::vector<std::string> names(const std::vector<NearbyDevice>& devices) {
    std::vector<std::string> all;
    for (const auto& d : devices) all.push_back(d.name);
    return all;
}

std::vector<std::string> interfaceNames(const NearbyDevice& device) {
    std::vector<std::string> all;
    for (const auto& i : device.interfaces) all.push_back(i.name);
    // Sorted so that comparisons do not depend on the order in which the interfaces were found.
    std::sort(all.begin(), all.end());
    return all;
}

LinkListener::Options anyAddress() {
    LinkListener::Options options;
    options.address = QHostAddress::AnyIPv4;  // only the namespace's own interfaces
    return options;
}

TEST_F(Discovery, ListsPhonesSortedAsTheyComeAndGo) {
    const Uuid a = Uuid::random(), b = Uuid::random();
    // Phone B starts before Phone A, so a list in order of starting would not pass for a sorted
    // one.
    auto phoneB = std::make_unique<LinkListener>(
        LinkParameters::pairing(), LinkAdvertisement::link(LinkService::pairing, "Phone B", b), anyAddress());
    auto phoneA = std::make_unique<LinkListener>(
        LinkParameters::pairing(), LinkAdvertisement::link(LinkService::pairing, "Phone A", a), anyAddress());
    run(phoneB->start());
    run(phoneA->start());

    Watched watched(LinkService::pairing);
    // Names alone would be too early: a device can be listed while it has been found on just one
    // of the two interfaces. The checks below need both.
    ASSERT_TRUE(watched.until([](const auto& devices) {
        return names(devices) == std::vector<std::string>{"Phone A", "Phone B"} &&
               interfaceNames(devices[0]).size() == 2 && interfaceNames(devices[1]).size() == 2;
    }));
    // A copy, since the next list overwrites latest.
    const auto devices = *watched.state->latest;
    // One service seen on both interfaces is one device.
    EXPECT_EQ(interfaceNames(devices[0]), (std::vector<std::string>{"qa0", "qc0"}));
    EXPECT_EQ(devices[0].deviceID, a);
    EXPECT_EQ(devices[1].deviceID, b);
    EXPECT_EQ(devices[0].endpoint, LinkEndpoint::service("Phone A", LinkService::pairing));

    phoneB->cancel();
    EXPECT_TRUE(watched.until([](const auto& d) { return names(d) == std::vector<std::string>{"Phone A"}; }));
    phoneA->cancel();
    EXPECT_TRUE(watched.until([](const auto& d) { return d.empty(); }));
}

TEST_F(Discovery, AdvertisesTheIdentifierAsTheOnlyTxtEntry) {
    const Uuid id = Uuid::random();
    LinkListener phone(LinkParameters::pairing(), LinkAdvertisement::link(LinkService::paired, "Txt phone", id),
                       anyAddress());
    // start() gives the port the listener got, which the advertised record must carry.
    const auto port = run(phone.start());
    // avahi-browse writes the space in the name as \032, its decimal character code.
    const std::string expected = "Txt\\032phone;_quillaro-cam._tcp;local;";
    std::string line;
    ASSERT_TRUE(test::waitUntil([&] {
        // With -r services are resolved, with -p each record is one line of fields split by
        // semicolons, and with -t the command ends after listing. One run may come before the
        // record is resolved, hence the repeated tries.
        const auto listing = test::run("timeout 5 avahi-browse -rpt _quillaro-cam._tcp 2>/dev/null").output;
        // Lines that start with = are resolved records; taking the one for qa0 over IPv4 fixes
        // which address to expect below.
        for (std::size_t at = 0; (at = listing.find("=;qa0;IPv4;" + expected, at)) != std::string::npos; ++at) {
            line = listing.substr(at, listing.find('\n', at) - at);
            return true;
        }
        return false;
    }));
    // The match runs from the address to the end of the line, so a further TXT entry before or
    // after the identifier would break it.
    EXPECT_TRUE(line.ends_with(";10.231.1.1;" + std::to_string(port) + ";\"id=" + id.text() + "\"")) << line;
}

TEST_F(Discovery, ATakenNameIsAdvertisedUnderAnother) {
    LinkListener first(LinkParameters::pairing(), LinkAdvertisement::link(LinkService::pairing, "Same", Uuid::random()),
                       anyAddress());
    run(first.start());
    Watched watched(LinkService::pairing);
    // The second listener starts only once the first is listed, which settles who holds the name
    // and who has to change it.
    ASSERT_TRUE(watched.until([](const auto& d) { return names(d) == std::vector<std::string>{"Same"}; }));
    LinkListener second(LinkParameters::pairing(), LinkAdvertisement::link(LinkService::pairing, "Same", Uuid::random()),
                        anyAddress());
    run(second.start());
    EXPECT_TRUE(watched.until([](const auto& d) { return names(d) == std::vector<std::string>{"Same", "Same #2"}; }));
}

TEST_F(Discovery, APhoneThatAnnouncesItselfAgainOnAnotherPortIsListedAgain) {
    const Uuid id = Uuid::random();
    // Each call keeps the name and the identifier, so the port is what tells one listener from the
    // next.
    const auto listen = [&] {
        return std::make_unique<LinkListener>(LinkParameters::pairing(),
                                              LinkAdvertisement::link(LinkService::paired, "Moving phone", id), anyAddress());
    };
    const auto seenOnBoth = [](const std::vector<NearbyDevice>& d) { return d.size() == 1 && d[0].interfaces.size() == 2; };
    auto phone = listen();
    const auto before = run(phone->start());
    Watched watched(LinkService::paired);
    ASSERT_TRUE(watched.until(seenOnBoth));
    // The list from before the restart meets seenOnBoth as well; only a higher count proves that
    // the phone was listed anew.
    const int listed = watched.state->lists;
    // As a phone restarts its listener with a new key after a pairing: the old one goes at once.
    phone->cancel();
    phone = listen();
    const auto after = run(phone->start());
    // With the same port twice, the rest of the test would not show a move.
    ASSERT_NE(after, before);
    EXPECT_TRUE(watched.until([&](const auto& d) { return watched.state->lists > listed && seenOnBoth(d); }));
    // Gone before the next case browses the same service.
    phone->cancel();
    EXPECT_TRUE(watched.until([](const auto& d) { return d.empty(); }));
}

TEST_F(Discovery, ConnectsToAFoundPhoneOverItsRoute) {
    const Uuid phoneID = Uuid::random(), macID = Uuid::random();
    // Both ends need this same key: the phone files it under macID, and the client presents itself
    // with that identifier.
    const SymmetricKey key(Bytes(32, 4));
    LinkListener phone(LinkParameters::server(PairedPeers({PairedPeer{macID, "Studio", key, {}}})),
                       LinkAdvertisement::link(LinkService::paired, "Found phone", phoneID), anyAddress());
    run(phone.start());
    Watched watched(LinkService::paired);
    ASSERT_TRUE(watched.until([](const auto& d) { return d.size() == 1 && d[0].interfaces.size() == 2; }));
    const NearbyDevice found = watched.state->latest->front();
    const auto route = found.preferredRoute();
    // The interface is optional and is read below to name the route, so the test stops here
    // without one.
    ASSERT_TRUE(route.interface);
    EXPECT_EQ(route.path, LinkPath::other);  // "q…" veths are neither cables nor Wi-Fi

    // The endpoint names the service, not an address, and the interface name ties the connection
    // to the route that was chosen.
    auto mac = LinkConnection::to(found.endpoint, LinkParameters::client(macID, key, route.interface->name));
    EXPECT_TRUE(test::connectBoth(*mac, phone.connections()));
    mac->cancel();
}

TEST_F(Discovery, AServiceThatIsNotThereFailsTheStart) {
    auto mac = LinkConnection::to(LinkEndpoint::service("Nobody", LinkService::paired), LinkParameters::pairing());
    // No listener advertises this name, so the start has to end in an error and not in a
    // connection.
    EXPECT_THROW(run(mac->start(30s)), LinkTransportError);
}

}  // namespace
}  // namespace quillaro
