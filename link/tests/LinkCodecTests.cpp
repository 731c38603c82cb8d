/*
 * Checks LinkCodec in both directions: sample messages are encoded and read back, and hand-written
 * JSON is decoded to a stated message or must end in JsonError. The helpers convert between
 * strings and Bytes, so a case can be written as text although the codec works on bytes. Later
 * tests fix the exact written form, the limits on numbers, identifiers, base64 and nesting, and
 * agreement with Python's json module. The tests share only the constant samples, so their order
 * doesn't matter.
 */
#include "quillaro/link/LinkCodec.h"

#include <fstream>
#include <limits>
#include <unordered_set>

#include <gtest/gtest.h>

#include "Command.h"
#include "LinkSamples.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

// Copies characters one for one with no UTF-8 check, so an invalid text such as "\xFF\xFE" reaches
// the decoder unchanged.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
LinkMessage decodeText(std::string_view text) { return LinkCodec::decode(bytesOf(text)); }

TEST(LinkCodec, EveryKindRoundTrips) {
    const auto messages = samples::everyKind();
    // Stops here on a wrong count, because the loop below ties each position to a kind.
    ASSERT_EQ(messages.size(), 24u);
    std::unordered_set<LinkMessage> distinct;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const auto& message = messages[i];
        // The samples stand in declaration order, so a kind's value must equal its position: hello
        // is 0, ping is 10 and listTakes is 23.
        EXPECT_EQ(static_cast<std::size_t>(message.which()), i);
        const Bytes encoded = LinkCodec::encode(message);
        EXPECT_EQ(LinkCodec::decode(encoded), message) << textOf(encoded);
        const Json envelope = json::parse(textOf(encoded));
        EXPECT_EQ(envelope["v"], 1) << message.kind();
        // The unsupported sample is written with the text it carries, "Ping", as its type and
        // without a body, while kind() returns "unsupported". Neither check would hold for it.
        if (message.which() != LinkKind::unsupported) {
            EXPECT_EQ(envelope["type"], std::string(message.kind()));
            EXPECT_TRUE(envelope.contains("body")) << message.kind();
        }
        // frame() encodes the message again by itself, so equal payloads also show that encoding
        // the same message twice gives the same bytes.
        const LinkFrame frame = LinkCodec::frame(message);
        EXPECT_EQ(frame.channel, LinkChannel::control);
        EXPECT_EQ(frame.payload, encoded);
        distinct.insert(message);
    }
    // The set merges messages that compare equal. setSettings and settingsApplied hold equal
    // settings here, so they stay apart only if equality takes the kind into account.
    EXPECT_EQ(distinct.size(), 24u) << "setSettings and settingsApplied differ, as do the two shelves";
}

TEST(LinkCodec, TheEnvelopeEdges) {
    struct Case {
        std::string text;
        std::optional<LinkMessage> read;  // nothing: fails
    };
    // Expected by several rows that differ only in the envelope: a version that is absent, 7 or a
    // string, and "type" placed after "body".
    const auto ping1 = LinkMessage::ping({1});
    const std::string settings = json::dump(samples::settings().toJson());
    // The rules behind the rows: the version is never checked. A type is matched with its case, so
    // "Ping" becomes an unsupported message that keeps the text, whatever its body. A known type
    // needs a "body" key, even listTakes, which then ignores the value: null, 7 and {"x":1} all
    // read, but a missing key fails. The type must be a string, the top level an object, and
    // nothing may follow it.
    const std::vector<Case> cases = {
        {R"({"v":1,"type":"ping","body":{"sentAt":12.5}})", LinkMessage::ping({12.5})},
        {R"({"type":"ping","body":{"sentAt":1}})", ping1},
        {R"({"v":7,"type":"ping","body":{"sentAt":1}})", ping1},
        {R"({"v":"x","body":{"sentAt":1},"type":"ping"})", ping1},
        {R"({"v":1,"type":"Ping","body":{"sentAt":1}})", LinkMessage::unsupported("Ping")},
        {R"({"v":1,"type":"unsupported","body":[1,2,3]})", LinkMessage::unsupported("unsupported")},
        {R"({"v":1,"type":"unsupported"})", LinkMessage::unsupported("unsupported")},
        {R"({"v":1,"type":""})", LinkMessage::unsupported("")},
        {R"({"v":1,"type":"ping"})", std::nullopt},
        {R"({"v":1,"type":"ping","body":null})", std::nullopt},
        {R"({"v":1,"type":"ping","body":{"sentAt":"1"}})", std::nullopt},
        {R"({"v":1,"body":{}})", std::nullopt},
        {R"({"v":1,"type":5,"body":{}})", std::nullopt},
        {R"({"v":1,"type":null,"body":{}})", std::nullopt},
        {R"({"v":1,"type":"listTakes","body":null})", LinkMessage::listTakes()},
        {R"({"v":1,"type":"listTakes","body":7})", LinkMessage::listTakes()},
        {R"({"v":1,"type":"listTakes","body":{"x":1}})", LinkMessage::listTakes()},
        {R"({"v":1,"type":"listTakes"})", std::nullopt},
        {R"({"v":1,"type":"setSettings","body":)" + settings + "}", LinkMessage::setSettings(samples::settings())},
        {R"({"v":1,"type":"settingsApplied","body":)" + settings + "}", LinkMessage::settingsApplied(samples::settings())},
        {R"([1,2])", std::nullopt},
        {R"("ping")", std::nullopt},
        {R"({"v":1,"type":"ping","body":{"sentAt":1}} trailing)", std::nullopt},
        {"", std::nullopt},
        {"\xFF\xFE", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.read) {
            EXPECT_EQ(decodeText(c.text), *c.read) << c.text;
        } else {
            // EXPECT_THROW fails on any other exception type too, so errors from a JSON library
            // may not escape in their own form.
            EXPECT_THROW(decodeText(c.text), JsonError) << c.text;
        }
    }
    EXPECT_NE(LinkMessage::setSettings(samples::settings()), LinkMessage::settingsApplied(samples::settings()));

    // Comparing whole texts fixes the key order v, type, body and the absence of spaces.
    EXPECT_EQ(textOf(LinkCodec::encode(LinkMessage::ping({12.5}))), R"({"v":1,"type":"ping","body":{"sentAt":12.5}})");
    // The empty object is needed although listTakes carries nothing, since decoding it without a
    // "body" key fails.
    EXPECT_EQ(textOf(LinkCodec::encode(LinkMessage::listTakes())), R"({"v":1,"type":"listTakes","body":{}})");
    // The carried text goes back out as the type, so an unknown kind survives being read and
    // written: "Ping" in, "Ping" out.
    EXPECT_EQ(textOf(LinkCodec::encode(LinkMessage::unsupported("Ping"))), R"({"v":1,"type":"Ping"})");
    EXPECT_EQ(textOf(LinkCodec::encode(LinkMessage::unsupported("unsupported"))), R"({"v":1,"type":"unsupported"})");
    // An unsupported message carrying a known kind's text is written without a body, so it can't be read.
    EXPECT_THROW(LinkCodec::decode(LinkCodec::encode(LinkMessage::unsupported("hello"))), JsonError);
    EXPECT_EQ(textOf(LinkCodec::encode(LinkMessage::error(LinkError::busy()))),
              R"({"v":1,"type":"error","body":{"code":"busy","message":"The iPhone is already recording a take."}})");
    // kind() names the case of the message and not the text inside it.
    EXPECT_EQ(LinkMessage::unsupported("Ping").kind(), "unsupported");
    EXPECT_EQ(LinkMessage::hello({samples::phone, "p", "1", 1}).kind(), "hello");
}

TEST(LinkCodec, JsonConventions) {
    // Leaves out "v", which decoding doesn't need.
    const auto body = [](const char* payload) { return std::string(R"({"type":"status","body":)") + payload + "}"; };
    // freeBytes is a signed 64-bit integer. 1.5 has a fraction, 1e19 lies above the maximum of
    // about 9.22e18, and 18446744073709551615 is 2^64 - 1, which would turn into -1 in a plain
    // cast. Each must fail instead of being rounded or wrapped.
    const char* integers[] = {
        R"({"battery":1,"isCharging":false,"thermal":"fair","freeBytes":1.5,"isRecording":false})",
        R"({"battery":1,"isCharging":false,"thermal":"fair","freeBytes":1e19,"isRecording":false})",
        R"({"battery":1,"isCharging":false,"thermal":"fair","freeBytes":18446744073709551615,"isRecording":false})",
    };
    for (const char* payload : integers) EXPECT_THROW(decodeText(body(payload)), JsonError) << payload;
    // 9223372036854775807 is 2^63 - 1. A detour through double would round it to 2^63, so this
    // passes only if the integer is read as an integer.
    const auto status = decodeText(body(
        R"({"battery":1,"isCharging":false,"thermal":"fair","freeBytes":9223372036854775807,"isRecording":false})"));
    EXPECT_EQ(status.getIf<LinkKind::status>()->battery, 1.0) << "an integer reads into a double";
    EXPECT_EQ(status.getIf<LinkKind::status>()->freeBytes, std::numeric_limits<std::int64_t>::max());

    // Whole numbers are written without a decimal point, dates as seconds since 2001.
    EXPECT_EQ(textOf(LinkCodec::encode(LinkMessage::ping({12.0}))), R"({"v":1,"type":"ping","body":{"sentAt":12}})");
    auto script = samples::script();
    script.updatedAt = json::dateFromReferenceSeconds(0);
    EXPECT_NE(textOf(LinkCodec::encode(LinkMessage::scriptLibrary({{script}}))).find(R"("updatedAt":0)"),
              std::string::npos);

    // JSON has no form for NaN or infinity, so encoding must throw. frame() must pass the same
    // error on.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(LinkCodec::encode(LinkMessage::ping({bad})), JsonError);
        EXPECT_THROW(LinkCodec::frame(LinkMessage::takeStopped({samples::take, bad})), JsonError);
    }

    // Identifiers are read in either case and written in upper case, so both spellings give equal
    // messages. The form without hyphens is refused.
    const auto lower = decodeText(R"({"type":"takeReceived","body":{"take":"6ba7b810-9dad-11d1-80b4-00c04fd430c8"}})");
    EXPECT_EQ(lower, LinkMessage::takeReceived({samples::take}));
    EXPECT_NE(textOf(LinkCodec::encode(lower)).find("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), std::string::npos);
    EXPECT_THROW(decodeText(R"({"type":"takeReceived","body":{"take":"6ba7b8109dad11d180b400c04fd430c8"}})"), JsonError);

    // Left open just before the commitment's value; each case below appends a value and the two
    // closing braces. "AAEC" holds the 24 bits of the bytes 0, 1 and 2.
    const std::string commit = R"({"type":"pairCommit","body":{"deviceID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","name":"n","commitment":)";
    EXPECT_EQ(decodeText(commit + R"("AAEC"}})").getIf<LinkKind::pairCommit>()->commitment, (Bytes{0, 1, 2}));
    // Only strict base64 is read. Refused here are missing padding, a newline after the padding, a
    // space inside, the underscore of the URL alphabet, and values that aren't strings.
    for (const char* base64 : {R"("AAE")", R"("AAE=\n")", R"("AA E=")", R"("AAE_")", R"(null)", R"(12)"}) {
        EXPECT_THROW(decodeText(commit + base64 + "}}"), JsonError) << base64;
    }

    // Texts beyond ASCII are written as they are; slashes are escaped.
    const auto hello = LinkMessage::hello({samples::phone, "Zoë’s iPhone ✓", "1/2", 1});
    const std::string written = textOf(LinkCodec::encode(hello));
    EXPECT_NE(written.find("Zoë’s iPhone ✓"), std::string::npos);
    EXPECT_NE(written.find(R"("1\/2")"), std::string::npos);
    EXPECT_EQ(LinkCodec::decode(bytesOf(written)), hello);
}

TEST(LinkCodec, DeepNestingIsRefusedBeforeTheTreeIsBuilt) {
    // The arrays sit inside the envelope and the body, which add two levels. 30 arrays make 32
    // levels and pass, 31 make 33 and fail. The extra key "x" is otherwise ignored.
    const auto nested = [](int depth) {
        return R"({"type":"ping","body":{"sentAt":1,"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
    };
    EXPECT_EQ(decodeText(nested(30)), LinkMessage::ping({1}));
    EXPECT_THROW(decodeText(nested(31)), JsonError);
    // 8 << 20 is 8,388,608 opening brackets. A parser that recursed once for each could run out of
    // stack, so the refusal has to come as an ordinary JsonError.
    const Bytes brackets(8 << 20, std::uint8_t('['));
    EXPECT_THROW(LinkCodec::decode(brackets), JsonError);
}

// Python's json module, an independent reader, reads every encoded sample to the same values.
TEST(LinkCodec, PythonReadsEverySampleToTheSameValues) {
    test::ScratchFolder folder;
    {
        // The stream lives in its own block so that it is closed, and its buffer written out,
        // before Python opens the file.
        std::ofstream out(folder / "samples.jsonl", std::ios::binary);
        // One line for each message works because JSON escapes a newline inside a string, as in
        // the sample script's text.
        for (const auto& message : samples::everyKind()) out << textOf(LinkCodec::encode(message)) << '\n';
    }
    const auto result = test::run("python3 -c " + test::shellQuoted(R"(import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    print(json.dumps(json.loads(line), ensure_ascii=False, sort_keys=True))
)") + " " + test::shellQuoted((folder / "samples.jsonl").string()));
    ASSERT_EQ(result.status, 0);
    std::istringstream lines(result.output);
    std::string line;
    std::size_t i = 0;
    const auto messages = samples::everyKind();
    while (std::getline(lines, line)) {
        // Guards the index below if Python prints more lines than there are messages; the count
        // after the loop catches fewer.
        ASSERT_LT(i, messages.size());
        const auto ours = nlohmann::json::parse(textOf(LinkCodec::encode(messages[i])));
        // Parsed values are compared, not texts, because Python sorts the keys and adds spaces.
        EXPECT_EQ(nlohmann::json::parse(line), ours) << messages[i].kind();
        // With sorted keys "body" comes before "type", so this also shows that decoding doesn't
        // depend on key order.
        EXPECT_EQ(LinkCodec::decode(bytesOf(line)), messages[i]) << line;
        ++i;
    }
    EXPECT_EQ(i, messages.size());
}

}  // namespace
}  // namespace quillaro
