// A recorded 2 MB chat-completion stream read as the client and the store read it: cut into
// lines from 16 KiB reads, each line parsed, the pieces batched into the draft.

#include <benchmark/benchmark.h>

#include <string>

#include "quillaro/ai/DraftBatches.h"
#include "quillaro/ai/LineSplitter.h"
#include "quillaro/ai/StreamParser.h"

namespace {

// About 2 MB of answer lines as the API sends them: a few characters per chunk, some of them
// accented, CRLF breaks, and a keep-alive comment now and then.
std::string recording() {
    std::string body;
    for (int i = 0; body.size() < 2'000'000; ++i) {
        if (i % 500 == 0) body += ": keep-alive\r\n\r\n";
        body += R"(data: {"id":"chatcmpl-AbCdEf0123456789","object":"chat.completion.chunk","created":1733312345,)"
                R"("model":"gpt-4o-mini-2024-07-18","system_fingerprint":"fp_0aa8d3e20b","choices":[{"index":0,)"
                R"("delta":{"content":")";
        body += i % 3 == 0 ? " café" : i % 3 == 1 ? " words" : " déjà";
        body += R"("},"logprobs":null,"finish_reason":null}]})" "\r\n\r\n";
    }
    return body + "data: [DONE]\r\n\r\n";
}

void BM_StreamToDraft(benchmark::State& state) {
    const std::string body = recording();
    constexpr std::size_t read = 16 * 1024;
    for (auto _ : state) {
        quillaro::LineSplitter splitter;
        quillaro::DraftBatches batches(0);
        double now = 0;
        bool done = false;
        const auto line = [&](const std::string& text) {
            const auto event = quillaro::StreamParser::event(text);
            if (const auto* content = std::get_if<quillaro::StreamEvent::Content>(&event.value)) {
                now += 0.001;  // a piece a millisecond: a batch every 80 pieces
                batches.add(content->text, now);
            } else if (std::holds_alternative<quillaro::StreamEvent::Done>(event.value)) {
                done = true;
            }
        };
        for (std::size_t at = 0; at < body.size() && !done; at += read) {
            splitter.feed(std::string_view(body).substr(at, read), line);
        }
        batches.flush();
        benchmark::DoNotOptimize(batches.text().size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(body.size()));
}
BENCHMARK(BM_StreamToDraft)->Unit(benchmark::kMillisecond);

}  // namespace
