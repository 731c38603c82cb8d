// The streamed text against json::dump of the same values: every escape, UTF-8 passed through,
// the shortest numbers, commas in nested lists and objects; and what it refuses.

#include "quillaro/platform/JsonWriter.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

// The writer and a Json tree are filled in step with the same values, then compared as text.
// Members must be added in the same order on both sides.
TEST(JsonWriter, WritesWhatDumpWrites) {
    std::string controls;
    // The 32 bytes from 0x00 to 0x1f. The string begins with NUL, so it has to stay a std::string
    // with its own length. It is reused below as a key, which takes keys through the same escapes.
    for (int c = 0; c < 0x20; ++c) controls += char(c);
    const std::string texts[] = {"", "plain", controls, "\"quoted\" \\ back/slash", "DEL \x7f", "café – ✓ 🎬",
                                 std::string("nul\0inside", 10)};
    const double numbers[] = {0.0, -0.0, 0.1, 100.0, -2.5e-7, 1e21, 1e15, 123456789012345680.0, 5e-324,
                              std::numeric_limits<double>::max(), 700000000.25};
    // The minimum has no positive counterpart in 64 bits, so a writer that negated it before
    // taking digits would overflow.
    const std::int64_t integers[] = {0, -1, 120, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()};

    JsonWriter out;
    Json tree = Json::object();
    out.beginObject();
    out.key("texts");
    out.beginArray();
    tree["texts"] = Json::array();
    for (const auto& text : texts) {
        out.string(text);
        tree["texts"].push_back(text);
    }
    out.endArray();
    out.key("numbers");
    out.beginArray();
    tree["numbers"] = Json::array();
    for (double number : numbers) {
        out.number(number);
        tree["numbers"].push_back(json::number(number));
    }
    out.endArray();
    out.key(controls);
    out.beginObject();
    tree[controls] = Json::object();
    for (std::int64_t integer : integers) {
        const std::string name = std::to_string(integer);
        out.key(name);
        out.integer(integer);
        tree[controls][name] = integer;
    }
    out.endObject();
    out.key("empty");
    // A comma is due between the empty object and the empty array, but not inside either.
    out.beginArray();
    out.beginObject();
    out.endObject();
    out.beginArray();
    out.endArray();
    out.endArray();
    tree["empty"] = Json::array({Json::object(), Json::array()});
    out.key("yes");
    out.boolean(true);
    out.key("no");
    out.boolean(false);
    out.endObject();
    tree["yes"] = true;
    tree["no"] = false;

    EXPECT_EQ(std::move(out).text(), json::dump(tree));
}

TEST(JsonWriter, RefusesBrokenTextAndNumbersThatAreNotFinite) {
    // Each sample breaks UTF-8 in its own way: a byte that never occurs, a sequence cut short, an
    // overlong form, a surrogate, and a code point above U+10FFFF.
    for (const char* broken : {"\xff", "caf\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"}) {
        JsonWriter out;
        EXPECT_THROW(out.string(broken), JsonError) << broken;
        EXPECT_THROW(Json(broken).dump(), Json::exception) << "dump refuses it too";
    }
    for (double number : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        // A new writer per value, so a refusal can't affect the next one.
        JsonWriter out;
        EXPECT_THROW(out.number(number), JsonError);
    }
}

}  // namespace
}  // namespace quillaro
