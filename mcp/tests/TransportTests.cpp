/*
 * Runs the transport over real pipes and checks how it splits input into lines, skips blank ones
 * and limits their length. The helper serve feeds input and collects output on two threads while
 * the transport runs on the calling one. Expected output is put together from echoCall and
 * echoAnswer, which must match the server's encoding byte for byte. The last test runs the
 * transport in a child process instead, so that its memory use can be measured separately.
 */
#include "quillaro/mcp/Transport.h"

#include <cstdio>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

Server echoServer() {
    Tool echo{"echo", "Says it back", Tool::schemaRequired({"text"}, {{"text", "What to say"}}),
              [](const JSON::Object& args) { return requiredArgument("text", args); }};
    return Server("quillaro", {echo});
}

// A write to a pipe may take just part of the bytes, so the rest is sent in further rounds. A
// failed ASSERT leaves this function but not its caller.
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        ASSERT_GT(n, 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Returns at end of input, which on a pipe comes once no write end is open in any process; a
// forgotten copy would block this for good. A read error also ends the loop.
std::string readAll(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

// Feeds the input through real pipes and returns everything the transport wrote.
std::string serve(const Server& server, const std::string& input) {
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    // A pipe holds a limited amount, so writing a large input before the transport reads would
    // block. Closing the write end afterwards is what lets the transport finish.
    std::thread feeder([&] {
        writeAll(in[1], input);
        ::close(in[1]);
    });
    std::string output;
    // Output is drained while the transport runs, or a full pipe would stall it. It ends when
    // out[1] is closed, which must therefore come before the join.
    std::thread collector([&] { output = readAll(out[0]); });
    Transport::run(server, in[0], out[1]);
    ::close(out[1]);
    feeder.join();
    collector.join();
    ::close(in[0]);
    ::close(out[0]);
    return output;
}

// The text goes in unescaped, so quotes or backslashes in it must already be in JSON form.
std::string echoCall(int id, const std::string& text) {
    return R"({"id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":"echo","arguments":{"text":")" +
           text + R"("}}})";
}

std::string echoAnswer(int id, const std::string& text) {
    return R"({"id":)" + std::to_string(id) + R"(,"jsonrpc":"2.0","result":{"content":[{"text":")" + text +
           R"(","type":"text"}],"isError":false}})";
}

const std::string parseError = R"({"error":{"code":-32700,"message":"Could not parse JSON"},"id":null,"jsonrpc":"2.0"})";

TEST(Transport, ReadsLinesAndAnswersEachInTurn) {
    const std::string input = R"({"id":1,"method":"ping"})"
                              "\n"
                              "\n"
                              " \t \n"
                              "\xc2\xa0\t\xe3\x80\x80\n"                  // no-break space, tab, ideographic space
                              R"({"method":"notifications/initialized"})"
                              "\r\n" +
                              echoCall(2, "crlf") + "\r\n" +
                              echoCall(3, "bad \xff byte") + "\n" +
                              "\r\n" +  // a carriage return alone is no blank line once the ending is gone
                              echoCall(4, "last line");
    // Four answers for the whole input: the blank lines and the notification add nothing, the
    // stray byte becomes U+FFFD, and the last line is served without a newline.
    const std::string expected = R"({"id":1,"jsonrpc":"2.0","result":{}})"
                                 "\n" +
                                 echoAnswer(2, "crlf") + "\n" + echoAnswer(3, "bad \xef\xbf\xbd byte") + "\n" +
                                 echoAnswer(4, "last line") + "\n";
    EXPECT_EQ(serve(echoServer(), input), expected);
}

TEST(Transport, EmptyInputWritesNothing) {
    EXPECT_EQ(serve(echoServer(), ""), "");
    EXPECT_EQ(serve(echoServer(), "\n\n  \n"), "");
    // A lone carriage return as the last line is not a line ending: it is a line that is no JSON.
    EXPECT_EQ(serve(echoServer(), "\r"), parseError + "\n");
}

TEST(Transport, LineOfTheLimitIsServedAndLongerOneSkipped) {
    // The bytes around the text. All ids used here have one digit, so this size holds for each
    // call.
    const std::size_t envelope = echoCall(1, "").size();
    const std::string fits(Transport::maxLineBytes - envelope, 'a');
    const std::string tooLong(Transport::maxLineBytes - envelope + 1, 'b');
    // The first line is exactly at the limit, which shows that its "\r\n" is not counted. The last
    // is one byte over and has no newline, yet still gets its error.
    const std::string input = echoCall(1, fits) + "\r\n" + echoCall(2, tooLong) + "\n" + echoCall(3, "after") + "\n" +
                              echoCall(4, tooLong);
    const std::string output = serve(echoServer(), input);
    const std::string expected =
        echoAnswer(1, fits) + "\n" + parseError + "\n" + echoAnswer(3, "after") + "\n" + parseError + "\n";
    EXPECT_EQ(output.size(), expected.size());
    // EXPECT_EQ would print both huge strings on failure; this prints at most the last 500 bytes.
    EXPECT_TRUE(output == expected) << output.substr(output.size() > 500 ? output.size() - 500 : 0);
}

long residentKiB() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    // The second field of statm counts pages. With 4096-byte pages the factor is 4, so 5000 pages
    // are 20000 KiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

TEST(Transport, OverlongLineIsNotHeldInMemory) {
    const long before = residentKiB();
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must close its copy of in[1], or it would hold its own input open and never see
    // the end.
    if (child == 0) {
        ::close(in[1]);
        ::close(out[0]);
        Transport::run(echoServer(), in[0], out[1]);
        ::_exit(0);
    }
    ::close(in[0]);
    ::close(out[1]);
    const std::string chunk(1 << 20, 'x');
    // 384 chunks of 1 MiB with no newline among them make a single line.
    for (int i = 0; i < 384; ++i) writeAll(in[1], chunk);
    writeAll(in[1], "\n" + echoCall(1, "still here") + "\n");
    ::close(in[1]);
    const std::string output = readAll(out[0]);
    ::close(out[0]);
    int status = 0;
    // wait4 reports the peak memory of this one child, in KiB on Linux.
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    EXPECT_EQ(output, parseError + "\n" + echoAnswer(1, "still here") + "\n");
    // A 384 MiB line went through; the server kept at most about the 16 MiB limit of it (the
    // child starts out sharing the test program's pages).
    EXPECT_LT(usage.ru_maxrss - before, 96L * 1024) << "peak KiB over the parent's " << before;
}

}  // namespace
}  // namespace quillaro
