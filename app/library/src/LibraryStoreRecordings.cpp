// Recordings of every script: the folder is scanned off the main thread; identities are looked
// up, and made where missing, back on the main thread.

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "LibraryStorePrivate.h"

namespace quillaro {

namespace {

void collectScripts(const std::vector<ScriptItem>& tree, std::vector<ScriptItem>& into) {
    for (const auto& item : tree) {
        if (item.isFolder()) {
            if (item.children) collectScripts(*item.children, into);
        } else {
            into.push_back(item);
        }
    }
}

}  // namespace

QCoro::Task<> LibraryStore::refreshRecordings(std::filesystem::path folder) {
    const QPointer<LibraryStore> self(this);
    const std::uint64_t scan = ++recordingsScan_;
    const auto found = co_await QtConcurrent::run(services_.scanRecordings, folder);
    // A later refresh started meanwhile: its answer is the one that counts.
    if (self.isNull() || self->recordingsScan_ != scan) co_return;

    std::map<std::string, std::vector<Recording>> recordings;
    if (!found.empty()) {
        // Tagging happens here, on the main thread, like every other identity the store makes, so
        // no save or take running meanwhile mints a second one for the same script.
        std::vector<ScriptItem> scripts;
        collectScripts(self->items_, scripts);
        for (const auto& script : scripts) {
            const auto takes = found.find(ScriptIdentity::identifier(self->location(script)));
            if (takes != found.end()) recordings.emplace(script.id, takes->second);
        }
    }
    self->assign(self->recordings_, std::move(recordings), &LibraryStore::recordingsChanged);
}

}  // namespace quillaro
