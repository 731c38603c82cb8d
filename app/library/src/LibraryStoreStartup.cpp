// Opening the library: the migrations, the single script of earlier versions, the welcome
// script of an empty library, the last open script and the watcher.

#include <QCoreApplication>

#include "LibraryStorePrivate.h"
#include "HistoryStamp.h"
#include "SaveTask.h"
#include "UnversionedAnswers.h"
#include "quillaro/core/Text.h"
#include "quillaro/librarybrowser/DirectoryWatcher.h"
#include "quillaro/librarybrowser/LibraryTexts.h"
#include "quillaro/librarybrowser/StorageMigration.h"

namespace quillaro {

LibraryStore::LibraryStore(ScriptLibrary library, Services services, QObject* parent)
    : QObject(parent), library_(std::move(library)), versions_(VersionStore::alongside(library_)),
      services_(std::move(services)), answers_(std::make_unique<UnversionedAnswers>()) {
    StorageMigration::runOnce();
    try {
        library_.prepare();
        // What writers that ended before they were done (a crash, a kill) left behind.
        writer().removeStaleScratchFiles();
    } catch (const Error&) {
        // The tree is then empty, and creating the welcome script reports why.
    }
    reload();
    importLegacyScript();
    seedWelcomeScript();
    const auto remembered = services_.defaults->stringValue(lastOpenScriptKey);
    const auto open = LibraryTree::scriptToOpen(remembered, items_);
    setSelection(open ? std::optional(open->id) : std::nullopt);
    loadSelected();
    startWatching();
    // Quitting, logging out or ending the program by signal right after typing loses nothing.
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &LibraryStore::save);
    }
}

void LibraryStore::importLegacyScript() {
    if (!items_.empty()) return;
    const auto legacy = services_.defaults->stringValue(legacyScriptKey);
    if (!legacy || text::trimmingWhitespace(*legacy).empty()) return;
    try {
        const auto created = library_.createScript(texts::legacyScriptName, std::nullopt);
        library_.write(*legacy, created);
        services_.defaults->remove(legacyScriptKey);
        reload();
        setFailure(std::nullopt);
    } catch (const Error& e) {
        setFailure(e.userMessage());
    }
}

void LibraryStore::seedWelcomeScript() {
    if (!items_.empty()) return;
    try {
        const auto created = library_.createScript(texts::welcomeScriptName, std::nullopt);
        library_.write(texts::welcomeText, created);
        reload();
        setFailure(std::nullopt);
    } catch (const Error& e) {
        setFailure(e.userMessage());
    }
}

}  // namespace quillaro
