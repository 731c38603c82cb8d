/*
 * Checks the JSON value type from both ends: text goes through decoded(), which yields an empty
 * optional for text it refuses, and values go through encoded(), whose exact bytes are compared.
 * Several tests chain the two, so a change to the writer can fail a test that is mainly about
 * reading. The tests share no state and can run in any order.
 */
#include "quillaro/mcp/JSON.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

TEST(JSONValue, DecodesWholeDocumentsOnly) {
    for (const char* bad : {"", " ", "[1,", R"({"a":})", "1 2", "tru", "[1]x", "{'a':1}", "1e400",
                            R"("\ud800")", "\"\xff\""}) {
        EXPECT_FALSE(JSON::decoded(bad).has_value()) << bad;
    }
    EXPECT_EQ(JSON::decoded("42")->number(), 42.0);
    EXPECT_EQ(JSON::decoded(R"(  {"a": [true, null]}  )")->encoded(), R"({"a":[true,null]})");
    const JSON yes = *JSON::decoded("true");
    // A boolean stays a boolean; number() does not turn true into 1.
    EXPECT_TRUE(std::holds_alternative<bool>(yes.value()));
    EXPECT_FALSE(yes.number().has_value());
    EXPECT_FALSE(JSON::decoded("1")->string());
}

TEST(JSONValue, RefusesDocumentsNestedTooDeep) {
    EXPECT_TRUE(JSON::decoded(std::string(500, '[') + std::string(500, ']')).has_value());
    // The depth limit itself is not fixed here, only that 500 levels pass and 100000 are refused.
    EXPECT_FALSE(JSON::decoded(std::string(100000, '[') + std::string(100000, ']')).has_value());
}

TEST(JSONValue, WritesNumbers) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1", "1"},
        {"1.0", "1"},
        {"1e0", "1"},
        {"2.5", "2.5"},
        {"-32601.0", "-32601"},
        {"-0.0", "0"},
        {"0.5", "0.5"},
        {"8999999999999999", "8999999999999999"},
        {"-8999999999999999", "-8999999999999999"},
        {"9007199254740993", "9007199254740992"},  // 2^53 + 1 is read as the nearest double
        {"1e300", "1e+300"},
        {"1.5e-7", "1.5e-07"},
    };
    // Whole numbers below 9e15 in magnitude lose their fraction and exponent, so 1.0 and 1e0 both
    // give 1, and negative zero loses its sign.
    for (const auto& c : cases) {
        EXPECT_EQ(JSON::decoded(c.in)->encoded(), c.out) << c.in;
    }
    // 9e15 and larger magnitudes take the double form, which reads back as the same double.
    for (double big : {9e15, -9e15, 1e16}) {
        const std::string text = JSON(big).encoded();
        EXPECT_NE(text.find('e'), std::string::npos) << text;
        EXPECT_EQ(JSON::decoded(text)->number(), big);
    }
}

TEST(JSONValue, WritesSortedCompactEscapedText) {
    const JSON value = JSON::Object{{"b", 1}, {"a", "x/y"}};
    EXPECT_EQ(value.encoded(), R"({"a":"x/y","b":1})");
    EXPECT_EQ(JSON("line\nwith \"quote\"").encoded(), R"("line\nwith \"quote\"")");
    EXPECT_EQ(JSON(std::string("\b\f\r\t\x01\x1f\\", 7)).encoded(), R"("\b\f\r\t\u0001\u001f\\")");
    EXPECT_EQ(JSON("é — 😀\x7f").encoded(), "\"é — 😀\x7f\"");
    // 0xc3 opens a two-byte sequence that the space breaks off, so that one byte becomes U+FFFD
    // (ef bf bd) and the rest survives.
    EXPECT_EQ(JSON("bad \xc3 byte").encoded(), "\"bad \xef\xbf\xbd byte\"");
    EXPECT_EQ(JSON(JSON::Array{}).encoded(), "[]");
    EXPECT_EQ(JSON(JSON::Object{}).encoded(), "{}");
}

TEST(JSONValue, NonFiniteNumberMakesTheWholeTextNull) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // JSON has no spelling for NaN or infinity, and one of them at any depth replaces the
    // outermost value too.
    EXPECT_EQ(JSON(JSON::Array{1, nan, "x"}).encoded(), "null");
    EXPECT_EQ(JSON(JSON::Object{{"a", JSON::Object{{"b", -std::numeric_limits<double>::infinity()}}}}).encoded(),
              "null");
}

TEST(JSONValue, StructuralEquality) {
    EXPECT_EQ(*JSON::decoded(R"({"a":[1,{"b":null}]})"), *JSON::decoded(R"({ "a" : [1.0, {"b": null}] })"));
    EXPECT_EQ(JSON(0.0), JSON(-0.0));
    EXPECT_NE(JSON(std::numeric_limits<double>::quiet_NaN()), JSON(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_NE(JSON(1), JSON(true));
    EXPECT_NE(JSON("1"), JSON(1));
    EXPECT_NE(*JSON::decoded("[1,2]"), *JSON::decoded("[2,1]"));
}

TEST(JSONValue, MemberLookup) {
    const JSON object = *JSON::decoded(R"({"n":null,"s":"x"})");
    // A member holding null gives a non-null pointer, while a missing member, or a value that is
    // not an object, gives nullptr.
    ASSERT_NE(object["n"], nullptr);
    EXPECT_TRUE(object["n"]->isNull());
    EXPECT_EQ(*object["s"]->string(), "x");
    EXPECT_EQ(object["missing"], nullptr);
    for (const char* other : {"[1]", "\"s\"", "null"}) {
        EXPECT_EQ((*JSON::decoded(other))["n"], nullptr) << other;
    }
}

}  // namespace
}  // namespace quillaro
