/*
 * Checks which offered files are fetched and in what order. TakeFetch::wanted keeps the offers
 * whose take is waiting and sorts them by the waiting take's recording date.
 */
#include "quillaro/link/TakeFetch.h"

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

FileOffer offerFor(const Uuid& take, std::optional<double> recordedAt = std::nullopt) {
    auto offer = samples::offer({});
    offer.take = take;
    if (recordedAt) offer.recordedAt = json::dateFromReferenceSeconds(*recordedAt);
    return offer;
}

// This date decides the order; the one offerFor can set must have no influence.
PhoneTake waiting(const Uuid& take, double recordedAt) {
    return PhoneTake::make(take, samples::phone, "", std::nullopt, 0, json::dateFromReferenceSeconds(recordedAt),
                           std::nullopt, std::nullopt, std::nullopt);
}

// Repeated ids are kept, so an offer that comes back twice shows up twice.
std::vector<Uuid> takes(const std::vector<FileOffer>& offers) {
    std::vector<Uuid> out;
    for (const auto& o : offers) out.push_back(o.take);
    return out;
}

TEST(TakeFetch, WantedOffersInRecordingOrder) {
    const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random(), d = Uuid::random();
    struct Case {
        const char* name;
        std::vector<PhoneTake> waiting;
        std::vector<FileOffer> offered;
        std::vector<Uuid> wanted;
    };
    // In the first case c is not waiting and drops out, and b at 32400 comes before a at 36000.
    // With equal dates the offers' order must survive the sort, not that of the waiting list. In
    // the third case the offers' own dates, 900 and 1, would put a first.
    const std::vector<Case> cases = {
        {"earliest first, others dropped", {waiting(a, 36000), waiting(b, 32400)},
         {offerFor(c), offerFor(a), offerFor(b)}, {b, a}},
        {"equal dates keep the offered order", {waiting(a, 100), waiting(b, 100)}, {offerFor(b), offerFor(a)}, {b, a}},
        {"the computer's date, not the offer's", {waiting(a, 200), waiting(b, 100)},
         {offerFor(b, 900), offerFor(a, 1)}, {b, a}},
        {"an offer twice comes twice", {waiting(a, 1), waiting(d, 0)}, {offerFor(a), offerFor(a), offerFor(d)}, {d, a, a}},
        {"nothing waiting", {}, {offerFor(a)}, {}},
        {"nothing offered", {waiting(a, 1)}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(takes(TakeFetch::wanted(c.waiting, c.offered)), c.wanted) << c.name;

    // The whole offer comes back, as it was offered.
    const auto offer = offerFor(a, 5);
    EXPECT_EQ(TakeFetch::wanted({waiting(a, 1)}, {offer}), std::vector<FileOffer>{offer});
}

}  // namespace
}  // namespace quillaro
