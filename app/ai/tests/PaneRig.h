#pragma once

// What the views' tests stand on: the real AI store over the test keyring and the local server
// (AITestSupport.h), and a library store over a fresh library in the scratch folder with its
// versions and SQLite index, sharing the store's settings document and manual timeline. The
// server can hold an answer open and stream it a piece at a time.

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>
#include <string>

#include "AITestSupport.h"
#include "quillaro/kit/testing/WidgetTest.h"

namespace quillaro::test {

namespace fs = std::filesystem;

struct PaneRig : testing::AIWorld {
    std::unique_ptr<LibraryStore> library;
    QPointer<QTcpSocket> held;

    fs::path root() const { return scratch / "Scripts"; }
    fs::path index() const { return scratch / "library.sqlite"; }
    fs::path file(const std::string& id) const { return root() / id; }

    // The library with these scripts, the first one open (none when `open` is empty).
    LibraryStore& openLibrary(const std::vector<std::pair<std::string, std::string>>& scripts, const std::string& open) {
        for (const auto& [id, text] : scripts) testing::writeText(file(id), text);
        fs::create_directories(root());
        defaults.set(LibraryStore::lastOpenScriptKey, open);
        auto services = LibraryStore::Services::real();
        services.timeline = timeline;
        services.defaults = &defaults;
        library = std::make_unique<LibraryStore>(ScriptLibrary(root()), services);
        if (open.empty()) library->setSelection(std::nullopt);  // also past the welcome script of an empty library
        else library->setSelection(open);
        return *library;
    }

    // Answers every request with a streamed head and keeps the connection for piece() and end().
    void holdAnswers() {
        server.answer = [this](const testing::HttpRequest&, QTcpSocket& socket) {
            socket.write(testing::LocalHttpServer::head(200, {{"Content-Type", "text/event-stream"},
                                                              {"Transfer-Encoding", "chunked"}}));
            socket.flush();
            held = &socket;
            // Closed sockets are deleted later; a closed one is no longer the held answer.
            QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this, s = &socket] {
                if (held == s) held = nullptr;
            });
        };
    }
    bool connected() { return waitUntil([&] { return !held.isNull(); }); }
    // One piece, past the store's batching interval so that it shows when it arrives.
    bool piece(const std::string& text) {
        if (!connected()) return false;
        timeline->advanceSeconds(0.1);
        const std::string before = store->draft().value_or("");
        held->write(testing::LocalHttpServer::chunk(testing::chunkLine(text)));
        held->flush();
        return waitUntil([&] { return store->draft().value_or("") == before + text; });
    }
    // The answer ends; its connection may carry the next request, which is held anew.
    void end() {
        held->write(testing::LocalHttpServer::chunk("data: [DONE]\n\n") + "0\r\n\r\n");
        held->flush();
        held = nullptr;
    }
    // The user message of the last request.
    std::string sentPrompt() const {
        const auto body = json::parse(server.requests.last().body.toStdString());
        return body["messages"][1]["content"].get<std::string>();
    }

    std::string sqlite(const std::string& query) const {
        return run("sqlite3 -readonly " + shellQuoted(index().string()) + " " + shellQuoted(query)).output;
    }
    std::string labels() const { return sqlite("SELECT label FROM versions ORDER BY saved_at DESC, file DESC;"); }
    std::string fileText(const std::string& id) const { return testing::fileText(file(id)); }

    bool waitUntil(const std::function<bool()>& done) { return test::waitUntil(done, 5000); }
};

// A window of a given size holding one view, shown.
struct Host {
    QWidget window;
    explicit Host(QWidget* view, QSize size = {340, 600}) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(size);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        QApplication::processEvents();
    }
};

}  // namespace quillaro::test
