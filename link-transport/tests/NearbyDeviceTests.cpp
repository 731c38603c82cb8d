/*
 * Checks how nearby devices are found and ranked: interfaces are classed as wired, Wi-Fi or other,
 * a device picks its route from those classes, browse results are merged into devices, and
 * LinkBrowser publishes the merged lists. FakeInterfaces stands for the machine's network and
 * FakeBrowsing for service discovery, so those results do not depend on where the tests run. The
 * last fixture leaves the fakes out and points the D-Bus system bus at a missing socket before the
 * browser and listener are made.
 */
#include "quillaro/link-transport/LinkBrowser.h"

#include "FakeBrowsing.h"
#include "LinkTestSupport.h"
#include "quillaro/link-transport/LinkListener.h"
#include "quillaro/link-transport/LinkParameters.h"

namespace quillaro {
namespace {

// Interfaces as a test describes them: which are Wi-Fi and what IPv4 addresses each has.
struct FakeInterfaces final : NetworkInterfaces {
    std::vector<std::string> wifi;
    // One entry per address, not per interface: a name may occur more than once, and an entry
    // without IPv4 holds nullopt.
    std::vector<Address> list;
    // False stands for an address list that cannot be read, which addresses() reports as nullopt
    // rather than as an empty list.
    bool readable = true;

    bool isWiFi(const std::string& name) const override {
        return std::find(wifi.begin(), wifi.end(), name) != wifi.end();
    }
    std::optional<std::vector<Address>> addresses() const override {
        if (!readable) return std::nullopt;
        return list;
    }
    void add(const std::string& name, std::optional<std::array<std::uint8_t, 4>> ipv4) { list.push_back({name, ipv4}); }
};

// The Wi-Fi flag is part of the interface itself, so a path can be classed as wifi with
// `FakeInterfaces::wifi` left empty.
LinkInterface interface(const std::string& name, int index, bool isWiFi = false) { return {name, index, isWiFi}; }

TEST(NearbyDevicePaths, ClassifiesKernelInterfacesByWiFiAndAddresses) {
    FakeInterfaces system;
    // 169.254.x.x is the IPv4 link-local range; it does not count as routable, so this interface
    // stays wired.
    system.add("enp3s0", std::array<std::uint8_t, 4>{169, 254, 10, 20});
    system.add("enp4s0", std::nullopt);  // an IPv6 entry only
    // This second entry makes the lookup go past the first: stopping at the entry without IPv4
    // would class enp4s0 as wired. Private addresses such as this one count as routable.
    system.add("enp4s0", std::array<std::uint8_t, 4>{192, 168, 2, 4});
    system.add("anpi0", std::array<std::uint8_t, 4>{192, 168, 2, 5});
    system.add("eth0", std::array<std::uint8_t, 4>{10, 0, 0, 2});
    struct Case {
        LinkInterface interface;
        LinkPath path;
    };
    for (const auto& c : {
             Case{interface("anpi0", 1), LinkPath::wired},          // a cable whatever its addresses
             Case{interface("enp3s0", 2), LinkPath::wired},         // only link-local
             Case{interface("enp4s0", 3), LinkPath::other},         // routable
             Case{interface("enx0", 4), LinkPath::wired},           // no address at all
             Case{interface("enwlp1", 5, true), LinkPath::wifi},    // Wi-Fi first
             Case{interface("eth0", 6), LinkPath::other},
         }) {
        EXPECT_EQ(linkPath(c.interface, system), c.path) << c.interface.name;
    }
    EXPECT_TRUE(hasRoutableIPv4("enp4s0", system));
    EXPECT_FALSE(hasRoutableIPv4("enp3s0", system));
    system.readable = false;
    // The interface that was `other` a moment ago turns wired: without a readable list, no
    // routable address is known.
    EXPECT_EQ(linkPath(interface("enp4s0", 3), system), LinkPath::wired);
}

TEST(NearbyDevicePaths, PrefersTheFirstInterfaceOfTheBestPath) {
    FakeInterfaces system;
    const auto wlan = interface("wlan0", 1, true);
    const auto anpi = interface("anpi1", 2);
    const auto anpi2 = interface("anpi2", 3);
    // Wi-Fi comes first in the list, so the wired route below wins by its path and not by its
    // place.
    NearbyDevice device{LinkEndpoint::service("Ana", "_quillaro-cam._tcp"), "Ana", std::nullopt, {wlan, anpi}};
    EXPECT_EQ(device.paths(system), (std::vector<LinkPath>{LinkPath::wifi, LinkPath::wired}));
    EXPECT_EQ(device.preferredRoute(system), (NearbyDevice::Route{anpi, LinkPath::wired}));

    // Both are wired, so the list order decides: anpi2 wins although its index, 3, is higher than
    // anpi's 2.
    device.interfaces = {anpi2, anpi};
    EXPECT_EQ(device.preferredRoute(system), (NearbyDevice::Route{anpi2, LinkPath::wired}));

    device.interfaces = {};
    EXPECT_TRUE(device.paths(system).empty());
    // A route is returned even without interfaces, so its interface has to be checked before use.
    EXPECT_EQ(device.preferredRoute(system), (NearbyDevice::Route{std::nullopt, LinkPath::other}));
}

// `id` is the raw text as advertised, so it may be missing or not a Uuid at all.
BrowseSource::Result seen(const std::string& name, const LinkInterface& on, std::optional<std::string> id = {}) {
    return {name, "_quillaro-cam._tcp", "local", on, std::move(id)};
}

TEST(NearbyDevices, OneDevicePerServiceSortedByName) {
    const Uuid id = Uuid::random();
    const auto eth = interface("eth0", 2), wlan = interface("wlan0", 3, true);
    // Four results make three devices: "A" was seen on two interfaces and is merged, while "b" and
    // "B" differ in case and stay apart.
    const auto devices = nearbyDevices({seen("b", eth), seen("B", eth, "not a uuid"), seen("A", wlan, id.text()),
                                        seen("A", eth, id.text())});
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "A");
    EXPECT_EQ(devices[1].name, "B");
    EXPECT_EQ(devices[2].name, "b");
    EXPECT_EQ(devices[0].deviceID, id);
    // Interfaces keep the order in which they were seen: wlan0 before eth0, despite their indexes
    // 3 and 2.
    EXPECT_EQ(devices[0].interfaces, (std::vector<LinkInterface>{wlan, eth}));
    EXPECT_EQ(devices[0].endpoint, LinkEndpoint::service("A", "_quillaro-cam._tcp"));
    EXPECT_EQ(devices[0].id(), "A._quillaro-cam._tcp.local");
    // An id that does not parse costs the device its id, not its place in the list.
    EXPECT_FALSE(devices[1].deviceID.has_value());

    // Devices that differ only in their interfaces differ.
    const auto one = nearbyDevices({seen("A", eth)}).front();
    const auto two = nearbyDevices({seen("A", eth), seen("A", wlan)}).front();
    EXPECT_NE(one, two);
    EXPECT_EQ(std::hash<NearbyDevice>{}(one), std::hash<NearbyDevice>{}(nearbyDevices({seen("A", eth)}).front()));
}

std::vector<std::string> names(const std::optional<std::vector<NearbyDevice>>& devices) {
    std::vector<std::string> all;
    // An ended stream gives an empty vector, the same as an empty list, so checks for the end look
    // at the optional itself.
    if (devices) {
        for (const auto& d : *devices) all.push_back(d.name);
    }
    return all;
}

TEST(LinkBrowser, PublishesTheNewestWholeListUntilCancelled) {
    auto source = std::make_shared<test::FakeBrowsing>();
    LinkBrowser browser(LinkService::pairing, source);
    browser.start();
    EXPECT_EQ(source->watches(), 1);
    EXPECT_TRUE(test::next(browser.devices())->empty()) << "the list as browsing starts";
    const auto eth = interface("eth0", 2);
    const auto pairing = [](const std::string& name, const LinkInterface& on) {
        return test::FakeBrowsing::seen(name, LinkService::pairing, on);
    };

    source->show(LinkService::paired, {seen("C", eth)});  // another type: not this browser's
    source->show(LinkService::pairing, {pairing("B", eth)});
    source->show(LinkService::pairing, {pairing("B", eth), pairing("A", eth)});  // the consumer lagged: only this one is kept
    // This one read skips the list that held just B. The names come sorted, though they were shown
    // as B, A.
    EXPECT_EQ(names(test::next(browser.devices())), (std::vector<std::string>{"A", "B"}));
    source->show(LinkService::pairing, {pairing("A", eth)});
    EXPECT_EQ(names(test::next(browser.devices())), (std::vector<std::string>{"A"}));
    source->show(LinkService::pairing, {});
    // The optional is kept because an empty list is a value, while the stream's end, expected
    // after cancel(), is nullopt.
    auto last = test::next(browser.devices());
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->empty());

    browser.cancel();
    EXPECT_EQ(source->stopped(), 1);
    EXPECT_FALSE(test::next(browser.devices()).has_value());
}

}  // namespace
}  // namespace quillaro

namespace quillaro {
namespace {

// A system bus that is not there stands for a machine without the DNS-SD daemon.
struct WithoutDaemon : ::testing::Test {
    // Holds nothing if the variable was not set, so that TearDown removes it instead of leaving an
    // empty one. The environment belongs to the whole process, and a changed value would reach
    // later tests.
    std::optional<std::string> saved;
    void SetUp() override {
        if (const char* bus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) saved = bus;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quillaro-test-bus", 1);
    }
    void TearDown() override {
        if (saved) {
            setenv("DBUS_SYSTEM_BUS_ADDRESS", saved->c_str(), 1);
        } else {
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        }
    }
};

TEST_F(WithoutDaemon, BrowsingGivesAnEmptyListAndListeningStillWorks) {
    LinkBrowser browser(LinkService::paired);
    browser.start();
    auto list = test::next(browser.devices());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());

    LinkListener::Options options;
    options.address = QHostAddress::LocalHost;
    // An advertisement is passed although there is no daemon to publish it; start() must still
    // give a port.
    LinkListener listener(LinkParameters::pairing(), LinkAdvertisement::link(LinkService::pairing, "Phone", Uuid::random()),
                          options);
    EXPECT_NE(test::run(listener.start()), 0);
}

}  // namespace
}  // namespace quillaro
