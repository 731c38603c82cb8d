// The path review's decision: path × offered paths × busy × a failed cable attempt.

#include <gtest/gtest.h>

#include "quillaro/phone/PhoneLinkPathReview.h"

namespace quillaro {
namespace {

using enum LinkPath;

TEST(PhoneLinkPathReview, ClosesOnALostCableAndMovesOntoAReachableOne) {
    struct Case {
        LinkPath path;
        std::vector<LinkPath> offered;
        bool busy;
        bool cableFailed;
        PathVerdict verdict;
    };
    const auto keep = PathVerdict::keep, close = PathVerdict::close;
    for (const auto& c : std::vector<Case>{
             // The cable the link ran on is gone: closed, even while the phone films.
             {wired, {wifi}, false, false, close},
             {wired, {wifi, other}, true, false, close},
             {wired, {}, false, false, close},
             {wired, {wired, wifi}, false, false, keep},
             {wired, {wired}, true, true, keep},
             // A cable offered: the link moves onto it unless the phone films.
             {wifi, {wifi, wired}, false, false, close},
             {other, {other, wired}, false, false, close},
             {wifi, {wifi, wired}, true, false, keep},
             // ... or a cable attempt to this phone already failed on these interfaces.
             {other, {other, wired}, false, true, keep},
             {wifi, {wifi, wired}, false, true, keep},
             // No cable offered: nothing to move to.
             {wifi, {wifi, other}, false, false, keep},
             {other, {wifi}, false, false, keep},
             {other, {}, false, false, keep},
         }) {
        EXPECT_EQ(pathVerdict(c.path, c.offered, c.busy, c.cableFailed), c.verdict)
            << rawValue(c.path) << " offered " << c.offered.size() << " busy " << c.busy << " failed " << c.cableFailed;
    }
}

}  // namespace
}  // namespace quillaro
