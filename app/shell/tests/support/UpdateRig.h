#pragma once

// An update client against a local HTTP server on 127.0.0.1 that serves feeds signed with a key
// made in the test, on a manual timeline and wall clock.

#include <filesystem>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/testing/LocalHttpServer.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/UpdateController.h"
#include "quillaro/shell/Updater.h"
#include "support/FeedSigner.h"

namespace quillaro::testing {

struct UpdateRig {
    test::ScratchFolder folder;
    UserDefaults defaults{folder.path(), std::string(UserDefaults::standardDomain)};
    FeedSigner maker;
    LocalHttpServer server;
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

    UpdateRig() { serve(maker.feed("0.1.0")); }

    // Every request from now on is answered with this feed.
    void serve(const QByteArray& body, int status = 200) {
        server.answer = [body, status](const HttpRequest&, QTcpSocket& socket) {
            socket.write(LocalHttpServer::head(status, {{"Content-Type", "application/json"},
                                                        {"Content-Length", QByteArray::number(body.size())}}) +
                         body);
        };
    }
    // Requests are heard and never answered.
    void hold() {
        server.answer = [](const HttpRequest&, QTcpSocket&) {};
    }

    std::unique_ptr<Updater> updater(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        Updater::Services services;
        services.defaults = &defaults;
        services.timeline = timeline;
        services.clock = clock;
        services.timeout = timeout;
        services.currentVersion = "0.1.0";
        return std::make_unique<Updater>(
            *UpdateSettings::from(server.address() + "/quillaro/feed.json", "tovanely.com", maker.publicKeyBase64()),
            std::move(services));
    }
};

}  // namespace quillaro::testing
