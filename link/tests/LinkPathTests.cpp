/*
 * Checks how a link path is named, preferred and derived from a network interface, and the status
 * texts built from it. The functions tested take their whole input as arguments, so most cases are
 * rows or single calls without any setup. The rules build on one order, cable before Wi-Fi before
 * other networks, and on a separate test of when a running link should change over.
 */
#include "quillaro/link/LinkJson.h"
#include "quillaro/link/LinkPath.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using P = LinkPath;
using Paths = std::vector<LinkPath>;

TEST(LinkPath, NamesAndTitles) {
    EXPECT_EQ(Paths(allCases<P>().begin(), allCases<P>().end()), (Paths{P::wired, P::wifi, P::other}));
    EXPECT_EQ(title(P::wired), "Cable");
    // The title holds a non-breaking hyphen, U+2011, so it never equals the raw value "wifi" that
    // is read and written as JSON.
    EXPECT_EQ(title(P::wifi), "Wi\u2011Fi");
    EXPECT_EQ(title(P::other), "Network");
    EXPECT_EQ(fromRawValue<P>("wifi"), P::wifi);
    // Raw values are matched exactly: a title, a different case or an empty text gives nothing.
    for (const char* raw : {"Wi\u2011Fi", "cable", "Wired", ""}) EXPECT_EQ(fromRawValue<P>(raw), std::nullopt) << raw;
    EXPECT_EQ(std::unordered_set<P>(allCases<P>().begin(), allCases<P>().end()).size(), 3u);
    EXPECT_EQ(linkjson::readCase<P>(json::parse("\"wifi\"")), P::wifi);
    EXPECT_EQ(json::dump(linkjson::caseJson(P::wired)), "\"wired\"");
    // An unknown raw value throws here, where fromRawValue returns nothing.
    EXPECT_THROW(linkjson::readCase<P>(json::parse("\"cable\"")), JsonError);
}

TEST(LinkPath, Choosing) {
    // The result depends on rank and not on the order of the offers; an empty offer gives nothing.
    EXPECT_EQ(LinkPaths::preferred({P::other, P::wifi}), P::wifi);
    EXPECT_EQ(LinkPaths::preferred({P::other, P::other}), P::other);
    EXPECT_EQ(LinkPaths::preferred({P::wifi, P::wired}), P::wired);
    EXPECT_EQ(LinkPaths::preferred({}), std::nullopt);

    // One decision on whether to leave the current path. In these rows only a newly offered cable
    // causes a move, and only while the link isn't busy: other stays put when Wi-Fi is offered but
    // moves for a cable.
    struct Move {
        P from;
        Paths offered;
        bool busy, moves;
    };
    for (const auto& m : std::vector<Move>{{P::wifi, {P::wifi, P::wired}, false, true},
                                           {P::wifi, {P::wifi, P::wired}, true, false},
                                           {P::wired, {P::wired}, false, false},
                                           {P::other, {P::wifi}, false, false},
                                           {P::other, {P::wired}, false, true}})
        EXPECT_EQ(LinkPaths::shouldMove(m.from, m.offered, m.busy), m.moves) << rawValue(m.from) << m.busy;

    // True only when the current path is the cable and the offers no longer include it. An empty
    // offer therefore counts as lost for wired, but not for wifi.
    EXPECT_TRUE(LinkPaths::cableLost(P::wired, {P::wifi}));
    EXPECT_TRUE(LinkPaths::cableLost(P::wired, {}));
    EXPECT_FALSE(LinkPaths::cableLost(P::wired, {P::wired, P::wifi}));
    EXPECT_FALSE(LinkPaths::cableLost(P::wifi, {}));
}

TEST(LinkPath, ClassifiesInterfaces) {
    struct Case {
        const char* name;
        bool isWiFi, routable;
        P path;
    };
    // The Wi-Fi flag outranks the name, so "anpi1" with it set is wifi. An "en" interface is a
    // cable only while it isn't routable, whereas "anpi0" is one either way. Names are
    // case-sensitive, and "e" is shorter than either prefix.
    for (const auto& c : std::vector<Case>{{"en5", false, false, P::wired},
                                           {"en5", false, true, P::other},
                                           {"anpi0", false, false, P::wired},
                                           {"anpi0", false, true, P::wired},
                                           {"en0", true, true, P::wifi},
                                           {"anpi1", true, false, P::wifi},
                                           {"utun3", false, false, P::other},
                                           {"EN0", false, false, P::other},
                                           {"e", false, false, P::other}})
        EXPECT_EQ(LinkPaths::classify(c.name, c.isWiFi, c.routable), c.path) << c.name << c.isWiFi << c.routable;
}

TEST(LinkStatusText, Texts) {
    EXPECT_EQ(LinkStatusText::connected(P::wired), "Connected by cable");
    EXPECT_EQ(LinkStatusText::connected(P::wifi), "Connected over Wi\u2011Fi");
    EXPECT_EQ(LinkStatusText::connected(P::other), "Connected");
    // An unknown path reads the same as P::other, without naming a medium.
    EXPECT_EQ(LinkStatusText::connected(std::nullopt), "Connected");
    // The delay wins when both numbers are known, so the 15 is dropped; the variation appears only
    // without a delay. Zero counts as a known delay, and a negative one is written as it is.
    EXPECT_EQ(LinkStatusText::picture(120, 15), "Picture 120 ms behind");
    EXPECT_EQ(LinkStatusText::picture(0, std::nullopt), "Picture 0 ms behind");
    EXPECT_EQ(LinkStatusText::picture(-4, std::nullopt), "Picture -4 ms behind");
    EXPECT_EQ(LinkStatusText::picture(std::nullopt, 15), "Picture timing varies by 15 ms");
    EXPECT_EQ(LinkStatusText::picture(std::nullopt, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quillaro
