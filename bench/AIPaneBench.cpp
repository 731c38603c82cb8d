// The draft review beside a 5,000-word script under Revise, over a real library store and the
// real AI store: one streamed batch reaching the open review (the line diff, the counts and the
// rows in view repainted, on the Diff tab and on the Draft tab), and one keystroke in the page
// beside it (the comparison follows). Each must fit in a 60 Hz frame, 16.7 ms, at the 99th
// percentile; the counters give it in milliseconds.

#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchLibrary.h"
#include "BenchScript.h"
#include "quillaro/ai/AIStore.h"
#include "quillaro/ai/DiffView.h"
#include "quillaro/ai/DraftReviewView.h"
#include "quillaro/core/Keychain.h"
#include "quillaro/platform/Uuid.h"

namespace {

using namespace quillaro;
using Clock = std::chrono::steady_clock;

// The revision the answer streams: the script with every twentieth line reworded.
std::string revised(const std::string& script) {
    std::string out;
    std::size_t from = 0;
    for (int line = 0; from <= script.size(); ++line) {
        const std::size_t end = std::min(script.find('\n', from), script.size());
        out += line % 20 == 7 ? "A reworded line " + std::to_string(line) + " for the reader" : script.substr(from, end - from);
        if (end < script.size()) out += '\n';
        from = end + 1;
    }
    return out;
}

// The review of a draft that streams through the real store from a stream the bench feeds; the
// key sits in the test keyring under a service of the bench's own.
struct ReviewRig {
    std::string script = bench::scriptText(5000);
    std::string answer = revised(script);
    bench::BenchLibrary library{script, "bench-ai-"};
    const std::string service = "com.tovanely.Quillaro.bench." + Uuid::random().text();
    std::shared_ptr<ScriptStream> stream;
    std::unique_ptr<AIStore> ai;
    std::unique_ptr<QWidget> window;
    DraftReviewView* review = nullptr;
    std::size_t sent = 0;
    static constexpr std::size_t measuredBatches = 300;
    static constexpr std::size_t batchSize = 48;  // a few pieces of an answer's tokens

    ReviewRig() {
        APIKeyStore(service).save("sk-bench");
        library.defaults().set(AIStore::hasKeyKey, true);
        library.defaults().set(AIStore::modelKey, std::string("gpt-4o-mini"));
        AIStore::Services services;
        services.keys = APIKeyStore(service);
        services.defaults = &library.defaults();
        services.timeline = library.timeline();
        services.stream = [this](const OpenAIClient&, const std::vector<PromptMessage>&, const std::string&) {
            stream = std::make_shared<ScriptStream>();
            return stream;
        };
        ai = std::make_unique<AIStore>(services);
        QCoro::waitFor(ai->generate("Tighten it", library.store().text(), ScriptIntent::revise));
        review = new DraftReviewView(*ai, library.store());
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(review);
        window->resize(360, 800);
        window->show();
        // Most of the answer is in before the measured batches, which bring in the rest.
        batch(answer.size() - std::min(answer.size(), measuredBatches * batchSize + 1000));
    }
    ~ReviewRig() {
        window.reset();
        ai.reset();
        APIKeyStore(service).remove();
    }

    // One batch of `size` bytes of the answer, into the open review and onto the screen.
    void batch(std::size_t size) {
        library.timeline()->advanceSeconds(0.1);
        const std::size_t before = ai->draft() ? ai->draft()->size() : 0;
        std::size_t end = std::min(answer.size(), sent + size);
        while (end < answer.size() && (answer[end] & 0xC0) == 0x80) ++end;  // whole characters
        stream->yield(answer.substr(sent, end - sent));
        sent = end;
        while (ai->draft()->size() == before) QApplication::processEvents();
        repaint();
    }
    void repaint() {
        review->diff()->viewport()->repaint();
        review->editor()->viewport()->repaint();
    }
};

// The rig, or nothing with the benchmark skipped: the key needs a keyring (the Secret Service),
// which a bare desktop session may not run.
std::unique_ptr<ReviewRig> rigOrSkip(benchmark::State& state) {
    try {
        return std::make_unique<ReviewRig>();
    } catch (const Keychain::Failure& e) {
        state.SkipWithError(("no keyring to hold the key: " + std::string(e.what())).c_str());
        return nullptr;
    }
}

double percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(p * double(samples.size())))];
}

void report(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["p50_ms"] = percentile(ms, 0.50);
    state.counters["p99_ms"] = percentile(ms, 0.99);
}

void BM_StreamedBatchIntoTheReview(benchmark::State& state) {
    const auto rig = rigOrSkip(state);
    if (!rig) return;
    rig->review->setTab(state.range(0) == 0 ? DraftReviewView::Tab::diff : DraftReviewView::Tab::draft);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        rig->batch(ReviewRig::batchSize);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000);
    }
    report(state, ms);
    state.counters["lines"] = double(rig->review->diff()->lines().size());
}
BENCHMARK(BM_StreamedBatchIntoTheReview)->Arg(0)->Arg(1)->ArgName("draftTab")->Iterations(ReviewRig::measuredBatches)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_KeystrokeInThePageBesideTheReview(benchmark::State& state) {
    const auto rig = rigOrSkip(state);
    if (!rig) return;
    LibraryStore& page = rig->library.store();
    const std::string text = page.text();
    const std::size_t middle = text.size() / 2;
    std::vector<double> ms;
    bool extra = false;
    for (auto _ : state) {
        extra = !extra;
        std::string typed = text;
        if (extra) typed.insert(middle, "x");
        const auto start = Clock::now();
        page.edit(std::move(typed));
        rig->repaint();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000);
    }
    report(state, ms);
}
BENCHMARK(BM_KeystrokeInThePageBesideTheReview)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
