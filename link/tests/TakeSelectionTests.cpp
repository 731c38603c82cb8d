/*
 * Checks how a selection of takes follows the index of takes on the phone, and what it then
 * permits and warns about. One small index with three takes in different states feeds both tests.
 * The first changes the selection and prunes it against a changed index. The second derives from
 * it the takes to share, the deletion counts and the warning text.
 */
#include "quillaro/link/TakeSelection.h"

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

using samples::a, samples::b, samples::c;

// a ready and sent with its copy kept, b ready, c not ready.
PhoneTakeIndex index3() {
    PhoneTakeIndex index;
    for (const auto& [take, at] : {std::pair{a, 1.0}, std::pair{b, 2.0}, std::pair{c, 3.0}})
        index.add(take, take.text() + ".mov", samples::settings(), 1, json::dateFromReferenceSeconds(at), {},
                  std::nullopt, false);
    index.ready(a, 10, samples::sha);
    index.ready(b, 10, samples::sha);
    // With true the entry stays in the index after sending; with false, as for b further down, it
    // leaves.
    index.markSent(a, true);
    return index;
}

TEST(TakeSelection, PickingAndForgetting) {
    TakeSelection selection;
    selection.toggle(a);
    EXPECT_TRUE(selection.contains(a));
    selection.toggle(a);
    EXPECT_EQ(selection, TakeSelection{});

    selection.selectAll(index3());
    EXPECT_EQ(selection.ids().size(), 3u);
    // Selecting all replaces the earlier picks, so an empty index leaves nothing selected.
    selection.selectAll(PhoneTakeIndex{});
    EXPECT_TRUE(selection.ids().empty());

    // A take the computer received without the phone keeping it has left the index.
    auto index = index3();
    selection.selectAll(index);
    index.markSent(b, false);
    selection.keepOnly(index);
    EXPECT_EQ(selection.ids(), (std::unordered_set<Uuid>{a, c}));
    selection.clear();
    EXPECT_TRUE(selection.ids().empty());
}

TEST(TakeSelection, ShareableAndDeletion) {
    const auto index = index3();
    TakeSelection selection;
    selection.selectAll(index);
    std::vector<Uuid> shared;
    for (const auto& e : selection.shareable(index.takes())) shared.push_back(e.take);
    EXPECT_EQ(shared, (std::vector<Uuid>{a, b}));
    // Three takes would go, and two of them, b and c, have not been sent.
    EXPECT_EQ(selection.deletion(index), (TakeSelection::Deletion{3, 2}));

    struct Case {
        std::vector<Uuid> picked;
        int count, notOnMac;
        const char* message;
    };
    const Case cases[] = {
        {{}, 0, 0, "These takes are already on your computer. Only the copies on this iPhone will be deleted."},
        {{a}, 1, 0, "This take is already on your computer. Only the copy on this iPhone will be deleted."},
        {{b}, 1, 1, "This take isn't on your computer yet. Deleting it can't be undone."},
        {{b, c}, 2, 2, "These takes aren't on your computer yet. Deleting them can't be undone."},
        {{a, b}, 2, 1, "1 of these takes aren't on your computer yet. Deleting them can't be undone."},
        {{a, b, c, Uuid::random()}, 3, 2, "2 of these takes aren't on your computer yet. Deleting them can't be undone."},
    };
    for (const auto& c : cases) {
        TakeSelection picked;
        for (const auto& id : c.picked) picked.toggle(id);
        // Only ids found in the index count: the last case picks four, one of them random, and
        // expects a count of 3.
        const auto deletion = picked.deletion(index);
        EXPECT_EQ(deletion.count, c.count) << c.message;
        EXPECT_EQ(deletion.notOnMac, c.notOnMac) << c.message;
        EXPECT_EQ(deletion.isOnMac(), c.notOnMac == 0) << c.message;
        EXPECT_EQ(deletion.message(), c.message);
    }

    // Sharing looks at the checksum alone.
    auto entry = *index.entry(c);
    EXPECT_FALSE(TakeSelection::canShare(entry));
    entry.sha256 = samples::sha;
    EXPECT_TRUE(TakeSelection::canShare(entry));
}

}  // namespace
}  // namespace quillaro
