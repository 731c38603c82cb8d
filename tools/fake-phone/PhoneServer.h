#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "FakePhone.h"
#include "MeteredConnection.h"
#include "PreviewFeed.h"
#include "ProgramOptions.h"
#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkListener.h"
#include "quillaro/link-transport/LinkStore.h"
#include "quillaro/link-transport/TakeSender.h"

namespace quillaro::fakephone {

// The fake phone on the network: a plain TCP listener for pairing, where a responder session
// shows its code and answers as told, and a TLS listener for the paired computers, whose
// connections are served by the FakePhone after the hellos. It says "pairing PORT",
// "paired PORT" (again after each pairing, which restarts that listener with the new key) and
// "code NNNNNN" through `say` ("pairing failed" when it hangs up on a pairing gone wrong), and
// "heard KIND" for every message of the computer it serves, silent or not (with the ping's
// stamp, "heard ping 12.5", and the requested chunks, "heard requestChunks 0,1,2"), and "gone
// silent", "dropping N", "short piece N" and "unasked next" once told so. The take sender answers chunk requests from the take
// files, and with --preview the preview feed sends to the computer served. Runs on the thread of
// its event loop.
class PhoneServer {
public:
    PhoneServer(const ProgramOptions& options, FakePhone& phone, std::function<void(const std::string&)> say);
    ~PhoneServer();

    // Starts both listeners; throws when one cannot listen.
    QCoro::Task<> start();
    void command(const InputCommand& command);
    // Stops listening and hangs up every connection.
    void stop();

private:
    QCoro::Task<> listenPaired();
    QCoro::Task<> acceptPairing(std::shared_ptr<LinkListener> listener);
    QCoro::Task<> acceptPaired(std::shared_ptr<LinkListener> listener);
    QCoro::Task<> pair(std::shared_ptr<LinkConnection> connection);
    QCoro::Task<> serve(std::shared_ptr<LinkConnection> connection);
    QCoro::Task<> send(std::shared_ptr<FramedConnection> connection, std::vector<LinkMessage> messages);
    void track(const std::shared_ptr<LinkConnection>& connection);
    void remember(const PairedPeer& peer);
    void hangUp();

    ProgramOptions options_;
    FakePhone& phone_;
    std::function<void(const std::string&)> say_;
    std::optional<LinkStore> store_;
    Uuid deviceID_;
    PairedPeers peers_;
    std::shared_ptr<LinkListener> pairing_, paired_;
    std::vector<std::weak_ptr<LinkConnection>> open_;
    std::shared_ptr<LinkConnection> link_;  // the computer being served
    std::shared_ptr<MeteredConnection> meter_;  // link_ as the phone sends on it
    std::unique_ptr<TakeSender> sender_;        // serves link_
    std::unique_ptr<PreviewFeed> preview_;
    std::shared_ptr<SendGate> gate_ = std::make_shared<SendGate>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillaro::fakephone
