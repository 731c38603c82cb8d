// The writer thread on real files: bursts for one path end with their newest bytes, whether
// flushed or ended, while a reader sees only whole texts; missing folders are made.

#include "quillaro/platform/AtomicFileWriter.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "quillaro/platform/Files.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFileWriter, ABurstEndsWithItsNewestBytesAndNoReaderSeesAPart) {
    test::ScratchFolder folder;
    const fs::path file = folder / "made" / "as needed" / "book.json";
    // Each text one letter over and over, so a part of one, or two mixed, shows.
    std::vector<std::string> texts;
    for (char letter = 'a'; letter <= 'z'; ++letter) texts.emplace_back(256 * 1024, letter);
    std::optional<AtomicFileWriter> writer(std::in_place);
    writer->write(file, texts[0]);
    writer->flush();
    ASSERT_TRUE(files::read(file) == texts[0]);

    std::atomic<bool> done = false;
    std::atomic<int> reads = 0;
    std::string torn;
    std::thread reader([&] {
        while (!done) {
            const auto text = files::read(file);
            if (!text) continue;
            if (text->size() != texts[0].size() || text->find_first_not_of(text->front()) != std::string::npos)
                torn = std::to_string(text->size()) + " bytes";
            ++reads;
        }
    });
    for (const auto& text : texts) writer->write(file, text);
    writer->flush();
    EXPECT_TRUE(files::read(file) == texts.back()) << "the newest";
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) writer->write(file, *text);
    writer.reset();
    EXPECT_TRUE(files::read(file) == texts.front()) << "the writer's end writes what waits";

    // A starved reader still reads once, so the check below is never empty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reads == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(torn.empty()) << torn;
    EXPECT_EQ(files::listNames(file.parent_path()), std::vector<std::string>{"book.json"}) << "no scratch file";
}

}  // namespace
}  // namespace quillaro
