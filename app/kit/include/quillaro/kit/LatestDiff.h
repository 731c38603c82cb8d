#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/DiffLine.h"

namespace quillaro {

// Line diffs for a view that shows only its newest comparison. Texts this short together diff in
// well under a frame and are answered at once; longer ones are diffed on a worker thread while the
// window keeps answering, one at a time: a request made while one runs waits, replacing any that
// waited before it, and an answer overtaken by a newer request is never handed on.
class LatestDiff : public QObject {
    Q_OBJECT
public:
    using Shown = std::function<void(std::vector<DiffLine>)>;
    static constexpr std::size_t diffedAtOnce = 64 * 1024;

    explicit LatestDiff(Shown shown, QObject* parent = nullptr);

    // Compares `older` with `newer`; true when the lines were handed on before it returns.
    bool request(std::string older, std::string newer);
    // No comparison is wanted any more: nothing that runs or waits is handed on.
    void drop();
    // Whether the newest request is still being compared.
    bool busy() const { return answered_ != latest_; }

private:
    struct Request {
        std::uint64_t number;
        std::string older;
        std::string newer;
    };
    void start(Request request);
    void finished();

    Shown shown_;
    std::uint64_t latest_ = 0;
    std::uint64_t answered_ = 0;
    std::optional<std::uint64_t> running_;
    std::optional<Request> waiting_;
    QFutureWatcher<std::vector<DiffLine>> watcher_;
};

}  // namespace quillaro
