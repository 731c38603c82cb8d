#include "quillaro/mcp/Server.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

// The tools cover the outcomes a call can have: echo needs an argument, count takes whatever it is
// given, and fails throws. The fourth repeats the name echo, to show that lookup stops at the
// first match while listing keeps both.
Server testServer() {
    // requiredArgument refuses a missing or empty text but lets a single space through; the table
    // below checks all three cases.
    Tool echo{"echo", "Says it back", Tool::schemaRequired({"text"}, {{"text", "What to say"}}),
              [](const JSON::Object& args) { return requiredArgument("text", args); }};
    // Returns the number of arguments received, which shows what the server passes on when
    // "arguments" is not an object.
    Tool count{"count", "Counts arguments", Tool::schemaRequired({}, {}),
               [](const JSON::Object& args) { return std::to_string(args.size()); }};
    // The return type has to be spelled out, because a lambda that does nothing but throw is
    // deduced to return void.
    Tool fails{"fails", "Fails", Tool::schemaRequired({}, {}),
               [](const JSON::Object&) -> std::string { throw Error("went wrong"); }};
    Tool second{"echo", "Never runs", Tool::schemaRequired({}, {}),
                [](const JSON::Object&) -> std::string { return "second"; }};
    return Server("quillaro", {echo, count, fails, second});
}

// One row of the table: a line sent and the answer expected. No value means that the server must
// stay silent, which differs from an empty answer.
struct Exchange {
    const char* line;
    std::optional<std::string> answer;
};

// Known methods are answered even without an id, using null in its place. An unknown method
// without an id is taken as a notification and gets no answer, but an explicit "id":null counts as
// an id and gets the error.
TEST(RPCServer, AnswersLines) {
    const Server server = testServer();
    // Failures come in two forms. A tool that throws, or lacks an argument, still gives a result,
    // with isError true and the message as its text. A tool that can't be found or named gives a
    // JSON-RPC error with code -32602. Arguments of the wrong type, such as [1,2], reach the tool
    // as no arguments, so count answers 0. A protocolVersion that is a string is echoed back, and
    // one that is a number or absent is replaced by the server's default.
    const Exchange table[] = {
        // envelopes and ids
        {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {R"({"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":"a","method":"ping"})", R"({"id":"a","jsonrpc":"2.0","result":{}})"},
        {R"({"id":1.0,"method":"ping"})", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":{"x":[1]},"method":"ping","params":[1]})", R"({"id":{"x":[1]},"jsonrpc":"2.0","result":{}})"},
        {R"(   {"id":2,"method":"ping"})", R"({"id":2,"jsonrpc":"2.0","result":{}})"},
        // parse and request errors
        {"{", R"({"error":{"code":-32700,"message":"Could not parse JSON"},"id":null,"jsonrpc":"2.0"})"},
        {"not json", R"({"error":{"code":-32700,"message":"Could not parse JSON"},"id":null,"jsonrpc":"2.0"})"},
        {R"([{"id":1,"method":"ping"}])",
         R"({"error":{"code":-32600,"message":"Not a JSON-RPC request"},"id":null,"jsonrpc":"2.0"})"},
        {R"("ping")", R"({"error":{"code":-32600,"message":"Not a JSON-RPC request"},"id":null,"jsonrpc":"2.0"})"},
        {R"({"id":7,"method":5})",
         R"({"error":{"code":-32600,"message":"Not a JSON-RPC request"},"id":7,"jsonrpc":"2.0"})"},
        {R"({"id":null})", R"({"error":{"code":-32600,"message":"Not a JSON-RPC request"},"id":null,"jsonrpc":"2.0"})"},
        // unknown methods: silent as notifications, errors with an id
        {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", std::nullopt},
        {R"({"jsonrpc":"2.0","id":3,"method":"notifications/initialized"})",
         R"({"error":{"code":-32601,"message":"No such method: notifications/initialized"},"id":3,"jsonrpc":"2.0"})"},
        {R"({"id":null,"method":"Ping"})",
         R"({"error":{"code":-32601,"message":"No such method: Ping"},"id":null,"jsonrpc":"2.0"})"},
        // initialize
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{}}})",
         R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":"2024-11-05","serverInfo":{"name":"quillaro","version":"1.0.0"}}})"},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":3}})",
         R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":"2025-06-18","serverInfo":{"name":"quillaro","version":"1.0.0"}}})"},
        {R"({"method":"initialize"})",
         R"({"id":null,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":"2025-06-18","serverInfo":{"name":"quillaro","version":"1.0.0"}}})"},
        // tools/call
        {R"({"id":4,"method":"tools/call","params":{"name":"echo","arguments":{"text":"hi \"there\""}}})",
         R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"hi \"there\"","type":"text"}],"isError":false}})"},
        {R"({"id":4,"method":"tools/call","params":{"name":"echo","arguments":{}}})",
         R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"Missing \"text\"","type":"text"}],"isError":true}})"},
        {R"({"id":4,"method":"tools/call","params":{"name":"echo","arguments":{"text":""}}})",
         R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"Missing \"text\"","type":"text"}],"isError":true}})"},
        {R"({"id":4,"method":"tools/call","params":{"name":"echo","arguments":{"text":" "}}})",
         R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":" ","type":"text"}],"isError":false}})"},
        {R"({"id":5,"method":"tools/call","params":{"name":"count","arguments":[1,2]}})",
         R"({"id":5,"jsonrpc":"2.0","result":{"content":[{"text":"0","type":"text"}],"isError":false}})"},
        {R"({"id":5,"method":"tools/call","params":{"name":"count","arguments":{"a":1,"b":2}}})",
         R"({"id":5,"jsonrpc":"2.0","result":{"content":[{"text":"2","type":"text"}],"isError":false}})"},
        {R"({"id":6,"method":"tools/call","params":{"name":"fails"}})",
         R"({"id":6,"jsonrpc":"2.0","result":{"content":[{"text":"went wrong","type":"text"}],"isError":true}})"},
        {R"({"id":7,"method":"tools/call","params":{"name":"nope"}})",
         R"({"error":{"code":-32602,"message":"No such tool: nope"},"id":7,"jsonrpc":"2.0"})"},
        {R"({"id":7,"method":"tools/call","params":{"name":"Echo"}})",
         R"({"error":{"code":-32602,"message":"No such tool: Echo"},"id":7,"jsonrpc":"2.0"})"},
        {R"({"id":8,"method":"tools/call","params":{"name":""}})",
         R"({"error":{"code":-32602,"message":"Missing \"name\""},"id":8,"jsonrpc":"2.0"})"},
        {R"({"id":8,"method":"tools/call","params":{"name":3}})",
         R"({"error":{"code":-32602,"message":"Missing \"name\""},"id":8,"jsonrpc":"2.0"})"},
        {R"({"id":8,"method":"tools/call"})",
         R"({"error":{"code":-32602,"message":"Missing \"name\""},"id":8,"jsonrpc":"2.0"})"},
        {R"({"method":"tools/call","params":{"name":"echo","arguments":{"text":"x"}}})",
         R"({"id":null,"jsonrpc":"2.0","result":{"content":[{"text":"x","type":"text"}],"isError":false}})"},
    };
    for (const Exchange& e : table) {
        // Printing the input line tells which row failed, since the loop shares a single check.
        // Comparing optionals also fails when an answer is present on one side and absent on the
        // other.
        EXPECT_EQ(server.handle(e.line), e.answer) << e.line;
    }
}

// The tools appear in the order they were given to the server, not sorted by name, and the
// repeated echo is listed although calls never reach it.
TEST(RPCServer, ListsToolsInOrderWithTheirSchemas) {
    const Server server = testServer();
    // The cursor has no effect: the whole list comes in one answer.
    const std::string answer = *server.handle(R"({"id":1,"method":"tools/list","params":{"cursor":"x"}})");
    EXPECT_EQ(answer,
              R"({"id":1,"jsonrpc":"2.0","result":{"tools":[)"
              R"({"description":"Says it back","inputSchema":{"properties":{"text":{"description":"What to say","type":"string"}},"required":["text"],"type":"object"},"name":"echo"},)"
              R"({"description":"Counts arguments","inputSchema":{"properties":{},"required":[],"type":"object"},"name":"count"},)"
              R"({"description":"Fails","inputSchema":{"properties":{},"required":[],"type":"object"},"name":"fails"},)"
              R"({"description":"Never runs","inputSchema":{"properties":{},"required":[],"type":"object"},"name":"echo"}]}})");

    // With no tools the list must be an empty array rather than null or a missing key, and a call
    // still gets the ordinary unknown tool error.
    const Server empty("quillaro", {});
    EXPECT_EQ(*empty.handle(R"({"id":1,"method":"tools/list"})"), R"({"id":1,"jsonrpc":"2.0","result":{"tools":[]}})");
    EXPECT_EQ(*empty.handle(R"({"id":2,"method":"tools/call","params":{"name":"read_script"}})"),
              R"({"error":{"code":-32602,"message":"No such tool: read_script"},"id":2,"jsonrpc":"2.0"})");
}

TEST(RPCServer, SchemaKeepsRequiredOrderAndRefusesRepeatedProperties) {
    // The required names stay in the caller's order, b, a, zz. The name zz is kept even though no
    // property describes it, so the two lists are not checked against each other.
    const JSON schema = Tool::schemaRequired({"b", "a", "zz"}, {{"a", "A"}, {"b", "B"}});
    EXPECT_EQ(schema.encoded(),
              R"({"properties":{"a":{"description":"A","type":"string"},"b":{"description":"B","type":"string"}},"required":["b","a","zz"],"type":"object"})");
    // A repeated property is reported as a logic_error, a mistake in the program itself, instead
    // of one description silently replacing the other.
    EXPECT_THROW(Tool::schemaRequired({}, {{"a", "A"}, {"a", "again"}}), std::logic_error);
}

// JSON has no way to write infinity. The id is lost as well, since the line is a bare null and not
// an envelope with a null result. The response is built directly because the tools above return
// strings and could not carry such a number.
TEST(RPCServer, NonFiniteAnswerIsTheNullLine) {
    // A value the text form cannot hold turns the whole answer into the null line.
    EXPECT_EQ(Server::resultResponse(JSON(1), JSON(std::numeric_limits<double>::infinity())).encoded(), "null");
}

}  // namespace
}  // namespace quillaro
