/*
 * Pins down the JSON text that the json helpers write and the input they accept or refuse. Values
 * mostly go in through json::parse or a builder and come out through a typed reader or json::dump.
 * Refusals have to surface as JsonError, whether the cause is broken syntax, a wrong type, a
 * number out of range or too deep nesting.
 */
#include "quillaro/platform/Json.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

TEST(Json, DumpKeepsKeyOrderAndIsCompact) {
    Json o = Json::object();
    o["width"] = 1920;
    o["height"] = 1080;
    o["alpha"] = json::number(0.5);
    // Sorted keys would put "alpha" first; the expected text keeps the order of assignment.
    EXPECT_EQ(json::dump(o), R"({"width":1920,"height":1080,"alpha":0.5})");
}

TEST(Json, NonFiniteNumbersAreRefusedNeverNull) {
    const double nonFinite[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
    for (double v : nonFinite) {
        EXPECT_THROW(json::number(v), JsonError);
        // The raw double goes into the array without passing json::number, so dump has to find it
        // by itself, even inside nested values.
        Json nested = {{"a", Json::array({1, v})}};
        EXPECT_THROW(json::dump(nested), JsonError);
    }
}

TEST(Json, CaseObjects) {
    EXPECT_EQ(json::dump(json::caseObject("blur")), R"({"blur":{}})");
    // An unlabelled value is stored under the key "_0" inside the case's object.
    EXPECT_EQ(json::dump(json::unlabelledCase("colour", 3)), R"({"colour":{"_0":3}})");
    const Json image = json::parse(R"({"image":{"path":"/a"}})");
    auto [name, values] = json::singleCase(image);
    EXPECT_EQ(name, "image");
    EXPECT_EQ(json::requireString(*values, "path"), "/a");
    // In turn: no key, two keys, not an object, and a case whose value is not an object.
    for (const char* bad : {R"({})", R"({"a":{},"b":{}})", R"([])", R"({"a":1})"}) {
        EXPECT_THROW(json::singleCase(json::parse(bad)), JsonError) << bad;
    }
    try {
        json::singleCase(json::parse("{}"));
        ADD_FAILURE() << "an empty object is not a case";
    } catch (const JsonError& e) {
        EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.");
    }
}

TEST(Json, IntegersAreChecked) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // What counts is the value, not its spelling: 3.0 is whole and accepted, 3.5 is not.
    // 9223372036854775807 is the largest 64-bit signed integer, so one more must be refused
    // instead of wrapping round to a negative number, and 1e300 is whole but far out of range.
    const Case cases[] = {
        {R"({"n":42})", true, 42},
        {R"({"n":-7})", true, -7},
        {R"({"n":3.0})", true, 3},
        {R"({"n":3.5})", false, 0},
        {R"({"n":"3"})", false, 0},
        {R"({"n":9223372036854775807})", true, std::numeric_limits<std::int64_t>::max()},
        {R"({"n":9223372036854775808})", false, 0},
        {R"({"n":1e300})", false, 0},
        {R"({})", false, 0},
    };
    for (const auto& c : cases) {
        Json o = json::parse(c.text);
        if (c.ok) {
            EXPECT_EQ(json::requireInteger(o, "n"), c.value) << c.text;
        } else {
            EXPECT_THROW(json::requireInteger(o, "n"), JsonError) << c.text;
        }
    }
}

TEST(Json, OptionalMembersTreatNullAsAbsent) {
    Json o = json::parse(R"({"a":null,"b":"x"})");
    EXPECT_FALSE(json::optionalString(o, "a"));
    EXPECT_FALSE(json::optionalString(o, "missing"));
    EXPECT_EQ(json::optionalString(o, "b"), "x");
    // Optional covers only an absent or null member; one that is present with the wrong type still
    // throws.
    EXPECT_THROW(json::optionalNumber(o, "b"), JsonError);
}

TEST(Json, ReferenceDates) {
    Date reference = json::dateFromSeconds1970(json::referenceDateOffset);
    EXPECT_DOUBLE_EQ(json::secondsSinceReferenceDate(reference), 0.0);
    // The date is written as a floating-point number, so zero keeps its decimal point.
    EXPECT_EQ(json::dump(json::referenceDate(reference)), "0.0");
    Date d = json::readReferenceDate(json::number(123.25));
    EXPECT_DOUBLE_EQ(json::secondsSince1970(d), json::referenceDateOffset + 123.25);
    // Round trips keep the written seconds (truncation would give 700000000.2499998).
    for (double seconds : {700000000.25, 0.001, -12.5, 123456789.123}) {
        EXPECT_DOUBLE_EQ(json::secondsSinceReferenceDate(json::dateFromReferenceSeconds(seconds)), seconds) << seconds;
    }
    // Exactly, at today's dates too: written seconds read back bit for bit, and nanoseconds survive.
    for (double seconds : {787654321.125, 700000000.123456789, -978307199.75, 8.0e9, -8.0e9, 1e-9, 0.0}) {
        EXPECT_EQ(json::secondsSinceReferenceDate(json::dateFromReferenceSeconds(seconds)), seconds) << seconds;
        EXPECT_EQ(json::secondsSince1970(json::dateFromSeconds1970(seconds)), seconds) << seconds;
    }
    // The sum is 12.125000001 seconds. Doubles near 12 lie about 1.8e-15 apart, so the last
    // nanosecond survives if the way back rounds to the nearest one.
    const Date precise = json::dateFromReferenceSeconds(12) + std::chrono::nanoseconds(125000001);
    EXPECT_EQ(json::dateFromReferenceSeconds(json::secondsSinceReferenceDate(precise)) - precise,
              std::chrono::nanoseconds(0));
    EXPECT_THROW(json::dateFromReferenceSeconds(std::nan("")), JsonError);
    EXPECT_THROW(json::dateFromReferenceSeconds(1e300), JsonError);
    // A signed 64-bit count of nanoseconds ends near 9.22e9 seconds. 8.3e9 plus the offset of
    // about 0.98e9 gives 9.28e9 and passes it, while the 8.0e9 above reaches only 8.98e9.
    EXPECT_THROW(json::dateFromReferenceSeconds(8.3e9), JsonError) << "with 2001's offset it would overflow";
}

TEST(Json, OneCaseOfNamedCasesIgnoresOtherKeys) {
    const Json automatic = json::parse(R"({"auto":{},"extra":1})");
    const auto [position, values] = json::oneCaseOf(automatic, {"auto", "locked"});
    // The position is the index in the list of names passed in, not in the object: "auto" is 0 and
    // "locked" is 1.
    EXPECT_EQ(position, 0u);
    EXPECT_TRUE(values->empty());
    EXPECT_EQ(json::oneCaseOf(json::parse(R"({"locked":{"bias":1}})"), {"auto", "locked"}).first, 1u);
    // Unknown keys don't count, so "extra" alone is as bad as no key, and two known names together
    // are ambiguous.
    for (const char* bad : {R"({})", R"({"extra":{}})", R"({"auto":{},"locked":{"bias":1}})"}) {
        try {
            json::oneCaseOf(json::parse(bad), {"auto", "locked"});
            ADD_FAILURE() << bad;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << bad;
        }
    }
    EXPECT_THROW(json::oneCaseOf(json::parse(R"({"auto":1})"), {"auto", "locked"}), JsonError);
    EXPECT_THROW(json::oneCaseOf(json::parse(R"([])"), {"auto", "locked"}), JsonError);
}

TEST(Json, Base64IsPaddedAndReadStrictly) {
    struct Case {
        Bytes bytes;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{0xFB, 0xFF, 0xBF}, "+/+/"},
        {{0, 0, 0, 0xFF}, "AAAA/w=="},
    };
    for (const auto& c : cases) {
        // For one byte, 'f' is 01100110: the first six bits give "Z", the other two are filled
        // with zeros to give "g", and "==" completes the group of four.
        EXPECT_EQ(json::base64(c.bytes), Json(c.text));
        EXPECT_EQ(json::readBase64(Json(c.text)), c.bytes) << c.text;
    }
    // "Zh==" and "Zm9=" have set bits in the part that padding leaves unused; accepting them would
    // give the same bytes a second spelling. The others have wrong or misplaced padding,
    // whitespace, or "-" and "_" from the URL alphabet.
    for (const char* bad : {"Zg", "Zg=", "Zg===", "Z===", "Zm9v\n", "Zm 9", "Zm9-", "Zm_v", "Zh==", "Zm9=", "=Zm9",
                            "Zg==Zm9v", "Zm=v"}) {
        EXPECT_THROW(json::readBase64(Json(bad)), JsonError) << bad;
    }
    EXPECT_THROW(json::readBase64(Json(3)), JsonError);
    EXPECT_EQ(json::requireBytes(json::parse(R"({"k":"AQI="})"), "k"), (Bytes{1, 2}));
    EXPECT_THROW(json::requireBytes(json::parse(R"({"k":"AQI"})"), "k"), JsonError);
}

TEST(Json, ClosedRanges) {
    EXPECT_EQ(json::dump(json::closedRange(-2, 2)), "[-2,2]");
    // Equal bounds are a valid range; only a lower bound above the upper one is refused, as with
    // [2,-2] below.
    EXPECT_EQ(json::readNumberRange(json::parse("[-1.5,-1.5]")), std::make_pair(-1.5, -1.5));
    // Elements after the first two are ignored, whatever their type.
    EXPECT_EQ(json::readNumberRange(json::parse("[1,2,\"more\"]")), std::make_pair(1.0, 2.0));
    EXPECT_EQ(json::readIntegerRange(json::parse("[2500,9000]")), std::make_pair(std::int64_t(2500), std::int64_t(9000)));
    for (const char* bad : {"[2,-2]", "[1]", "[]", "{}", "[1,\"2\"]"}) {
        EXPECT_THROW(json::readNumberRange(json::parse(bad)), JsonError) << bad;
    }
    EXPECT_THROW(json::readIntegerRange(json::parse("[2500.5,9000]")), JsonError);
}

TEST(Json, NestingLimitRefusesDeepTextsWhileReading) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(json::parse(nested(32), 32));
    EXPECT_THROW(json::parse(nested(33), 32), JsonError);
    // Objects and arrays count alike: the outer object, "a", the array "b" and the object inside
    // it make four levels, so a limit of 3 refuses the text.
    EXPECT_NO_THROW(json::parse(R"({"a":{"b":[1,{"c":2}]}})", 4));
    EXPECT_THROW(json::parse(R"({"a":{"b":[1,{"c":2}]}})", 3), JsonError);
    // Brackets in texts are not nesting; an unclosed deep text fails at its depth, not its end.
    EXPECT_NO_THROW(json::parse(R"(["[[[[[[[["])", 1));
    // With 8 MiB of opening brackets, measuring the depth only after a full parse could exhaust
    // the stack or memory.
    EXPECT_THROW(json::parse(std::string(8 << 20, '['), 32), JsonError);
    EXPECT_THROW(json::parse("{", 32), JsonError);
}

TEST(Json, MalformedTextThrows) {
    // Without a nesting limit, too, a syntax error has to arrive as JsonError; EXPECT_THROW fails
    // on an unrelated exception type.
    EXPECT_THROW(json::parse("{"), JsonError);
    EXPECT_THROW(json::parse(""), JsonError);
}

}  // namespace
}  // namespace quillaro
