/*
 * Checks the JSON of the hello, the link errors and the four pairing payloads. The tests write a
 * payload, then remove or change keys and read it again: a missing key or a wrong type must throw,
 * an extra key must not. Reading checks only the form. It compares no protocol version and no byte
 * length, so a payload that reads without error may still be unfit for use.
 */
#include "quillaro/link/Hello.h"
#include "quillaro/link/PairingMessages.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "LinkSamples.h"

namespace quillaro {
namespace {

TEST(Hello, ReadsWhatEachSideSends) {
    const Hello hello{samples::phone, "Ana’s iPhone", "2.1", 1};
    EXPECT_EQ(json::dump(hello.toJson()),
              R"({"deviceID":"0E984725-C51C-4BF4-9960-E1C80E27ABA0","deviceName":"Ana’s iPhone","appVersion":"2.1","protocolVersion":1})");
    EXPECT_EQ(Hello::fromJson(hello.toJson()), hello);
    Json later = hello.toJson();
    later["protocolVersion"] = 2;
    later["features"] = Json::array();
    later["deviceID"] = "0e984725-c51c-4bf4-9960-e1c80e27aba0";
    const Hello read = Hello::fromJson(later);
    EXPECT_EQ(read.protocolVersion, 2) << "versions are not compared";
    // The ID is read in lower case as well but written in upper case, so it comes back as the
    // sample's own text.
    EXPECT_EQ(read.toJson()["deviceID"], samples::phone.text());
    for (const char* key : {"deviceID", "deviceName", "appVersion", "protocolVersion"}) {
        Json missing = hello.toJson();
        missing.erase(key);
        EXPECT_THROW(Hello::fromJson(missing), JsonError) << key;
    }
    // A version has to be whole: 1.5 throws and is not cut down to 1.
    Json fractional = hello.toJson();
    fractional["protocolVersion"] = 1.5;
    EXPECT_THROW(Hello::fromJson(fractional), JsonError);

    EXPECT_EQ(LinkError::cameraClosed(), (LinkError{"camera-closed", "Open Lumivane on the iPhone."}));
    // The message takes part in equality, so two errors with the same code can differ.
    EXPECT_NE(LinkError::cameraClosed(), (LinkError{"camera-closed", "Something else."}));
    EXPECT_EQ(LinkError::fromJson(LinkError::busy().toJson()), LinkError::busy());
    EXPECT_THROW(LinkError::fromJson(json::parse(R"({"code":"busy"})")), JsonError);
}

TEST(PairingPayloads, EveryKeyIsRequiredAndBytesAreBase64) {
    const std::vector<std::pair<Json, std::vector<const char*>>> payloads = {
        {PairCommit{samples::take, "Studio computer", samples::counting(32)}.toJson(), {"deviceID", "name", "commitment"}},
        {PairResponse{samples::phone, "Ana’s iPhone", samples::counting(64), samples::counting(32)}.toJson(),
         {"deviceID", "name", "publicKey", "nonce"}},
        {PairReveal{samples::counting(64), samples::counting(32)}.toJson(), {"publicKey", "nonce"}},
        {PairConfirm{false, samples::counting(32)}.toJson(), {"accepted", "proof"}},
    };
    // The reader is picked by position in the list above, so the two must keep the same order. A
    // fifth payload would fall to the default and be read as a PairConfirm.
    const auto readAll = [](const Json& json, std::size_t which) {
        switch (which) {
            case 0: PairCommit::fromJson(json); break;
            case 1: PairResponse::fromJson(json); break;
            case 2: PairReveal::fromJson(json); break;
            default: PairConfirm::fromJson(json); break;
        }
    };
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        const auto& [json, keys] = payloads[i];
        // The unchanged payload has to read first; otherwise the throws below could have another
        // cause than the erased key.
        EXPECT_NO_THROW(readAll(json, i));
        for (const char* key : keys) {
            Json missing = json;
            missing.erase(key);
            EXPECT_THROW(readAll(missing, i), JsonError) << key;
        }
    }
    // Three bytes make four characters, AQID. The fourth byte stands alone, so it takes BA and two
    // signs of padding.
    EXPECT_EQ(json::dump(PairConfirm{true, {1, 2, 3, 4}}.toJson()), R"({"accepted":true,"proof":"AQIDBA=="})");
    // An empty string reads as no bytes at all, and "AA==" as a single zero byte.
    EXPECT_EQ(PairReveal::fromJson(json::parse(R"({"publicKey":"","nonce":"AA==","extra":1})")),
              (PairReveal{{}, {0}})) << "no length is checked";
    EXPECT_THROW(PairConfirm::fromJson(json::parse(R"({"accepted":"yes","proof":"AA=="})")), JsonError);
    // Text that is no UUID fails with JsonError, the same type as a missing key.
    EXPECT_THROW(PairCommit::fromJson(json::parse(R"({"deviceID":"nope","name":"n","commitment":"AA=="})")), JsonError);

    EXPECT_EQ(rawValue(PairingRole::responder), "responder");
    EXPECT_EQ(fromRawValue<PairingRole>("initiator"), PairingRole::initiator);
    EXPECT_EQ(fromRawValue<PairingRole>("Initiator"), std::nullopt);
    // Four go in and three stay: a difference in either the answer or the proof is enough to keep
    // two apart.
    std::unordered_set<PairConfirm> set{{true, {1}}, {true, {1}}, {false, {1}}, {true, {2}}};
    EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace quillaro
