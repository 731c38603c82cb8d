// The control, its connection and the messages of the phone.

#include "quillaro/phone/PhoneCameraControl.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrent>
#include <qcoro/qcorofuture.h>

#include "quillaro/library/PhoneScripts.h"
#include "quillaro/link/LinkCodec.h"
#include "quillaro/takes/TakeTexts.h"
#include "QuietSend.h"

namespace quillaro {

namespace {

// The receiver fetches into this folder and resumeFinishing() looks for copies in it, so both must
// take the path from here.
std::filesystem::path takesFolderOf(const std::filesystem::path& recordings) {
    return recordings / takeText::phoneTakesFolder;
}

// Lets a caller start a finishing without awaiting it: the task is moved into this coroutine, and
// awaiting it inside the try is what brings its exception here to end.
QCoro::Task<> finishQuietly(QCoro::Task<> finishing) {
    try {
        co_await std::move(finishing);
    } catch (const std::exception&) {
        // The finisher has marked the take failed; nothing else waits for it.
    }
}

}  // namespace

// Wires the preview, receiver and ledger to this control before it takes connections, so
// connected() finds everything in place.
PhoneCameraControl::PhoneCameraControl(PhoneLinkHooks& link, std::function<std::filesystem::path()> recordings,
                                       Services services, QObject* parent)
    : QObject(parent),
      recordings_(std::move(recordings)),
      preview_(link.preview()),
      ledger_(std::move(services.ledger)),
      receiver_(std::move(services.receiver)),
      previewTakes_(std::move(services.previewTakes)),
      finisher_(std::move(services.finisher)),
      makeWriter_(std::move(services.makeWriter)),
      timeline_(std::move(services.timeline)),
      linkClock_(std::move(services.linkClock)),
      wallClock_(std::move(services.clock)) {
    // The callbacks below are held by other objects and may be called after the control is gone;
    // the QPointer is null by then, so they do nothing and the keeper is given as none.
    const QPointer<PhoneCameraControl> self(this);
    preview_.setRecord([self](const PreviewPacket& packet) {
        if (self) self->previewTakes_->record(packet);
    });
    receiver_->setKeeper([self]() -> PhoneTakeKeeping* { return self.data(); });
    receiver_->setCopiesChanged([self] {
        if (self) self->notifyCopiesChanged();
    });
    // A take's state shows in its row's caption.
    connect(ledger_.get(), &PhoneTakeLedger::revisionChanged, this, [this] { notifyCopiesChanged(); });
    // Takes left unfinished by an earlier run are picked up now, without waiting for a phone to
    // connect.
    resumeFinishing(recordings_());
    link.setOnConnected([self](std::shared_ptr<LinkConnection> connection, PairedPeer peer) {
        if (self) self->connected(std::move(connection), std::move(peer));
    });
}

// Coroutines still suspended hold their own copy of this flag and read it on resuming, before they
// touch any member.
PhoneCameraControl::~PhoneCameraControl() {
    *alive_ = false;
    preview_.setRecord({});
}

// Starts a connection from a clean state. connection_ is set first because sendPings() runs only
// while it equals its own connection, which also ends the pings of the one before. The coroutines
// started at the end are not awaited and run side by side.
void PhoneCameraControl::connected(std::shared_ptr<LinkConnection> connection, PairedPeer peer) {
    connection_ = connection;
    if (peer_ != peer) {
        peer_ = std::move(peer);
        emit peerChanged();
    }
    setCamera(RemoteCamera());
    setClock(ClockOffset(clockWindow));
    preview_.setClock(std::nullopt);
    const std::filesystem::path recordings = recordings_();
    // Pins the book for this connection: if the recordings folder is changed meanwhile, started
    // and stopped takes are still booked where the receiver puts their files.
    bookFolder_ = recordings;
    resumeFinishing(recordings);
    receiver_->attach(connection, takesFolderOf(recordings));
    if (auto library = scripts_()) sendScripts(std::move(*library), connection);
    sendPings(connection);
    listen(connection);
}

void PhoneCameraControl::handle(const LinkMessage& message) {
    const LinkKind kind = message.which();
    if (kind != LinkKind::status && kind != LinkKind::pong) LinkLog::messages().notice("Mac heard ", message.kind());
    RemoteCamera camera = camera_;
    // Works on a copy so that setCamera() can compare old with new and notify only for a real
    // change. This comes before the branches because a stopped take is booked with
    // camera_.settings().
    camera.receive(message);
    setCamera(std::move(camera));
    receiver_->receive(message);

    if (const auto* pong = message.getIf<LinkKind::pong>()) {
        ClockOffset clock = clock_;
        clock.add(ClockSample::from(*pong, linkClock_()));
        setClock(std::move(clock));
        preview_.setClock(clock_);
    } else if (const auto* started = message.getIf<LinkKind::takeStarted>()) {
        const std::filesystem::path folder = folderOfBook();
        // The book is edited first, since needsStopping() below is asked of the book that already
        // knows the take has started.
        ledger_->change(folder, [&](PhoneTakeBook& book) { book.started(started->take, started->startTime, clock_); });
        // The computer gave up or stopped the take before the phone began it.
        if (bookOf(folder).needsStopping(started->take)) send(LinkMessage::stopTake({started->take, linkClock_()}));
    } else if (const auto* stopped = message.getIf<LinkKind::takeStopped>()) {
        ledger_->change(folderOfBook(), [&](PhoneTakeBook& book) {
            book.stopped(stopped->take, stopped->duration, camera_.settings());
        });
    } else if (const auto* shelf = message.getIf<LinkKind::phoneScripts>()) {
        const auto library = scripts_();
        if (!library) return;
        try {
            PhoneScriptSync::file(shelf->scripts, *library);
        } catch (const std::exception&) {
            // What was filed before the failure stays filed; the rest waits for the next shelf.
        }
        // Runs after a failed filing too, as some scripts may have been filed by then.
        scriptsChanged_();
    }
}

// Uses only its parameters, never a member, so it may finish after the control is gone.
QCoro::Task<> PhoneCameraControl::sendScripts(ScriptLibrary library, std::shared_ptr<LinkConnection> over) {
    // Reading every script of the library is file work, kept off the main thread.
    const auto copy = [library = std::move(library)] { return PhoneScriptSync::copy(library); };
    std::vector<PhoneScript> scripts = co_await QtConcurrent::run(copy);
    ScriptShelf shelf{std::move(scripts)};
    co_await sendQuietly(std::move(over), LinkMessage::scriptLibrary(std::move(shelf)));
}

// Sends pings until the connection is replaced or the control ends. The flag is tested first, so
// connection_ is not read from a destroyed control.
QCoro::Task<> PhoneCameraControl::sendPings(std::shared_ptr<LinkConnection> over) {
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<Timeline> timeline = timeline_;
    const std::function<double()> linkClock = linkClock_;
    for (int sent = 0; *alive && connection_ == over; ++sent) {
        Ping ping{linkClock()};
        co_await sendQuietly(over, LinkMessage::ping(ping));
        // The last quick ping is already followed by the long pause: were quickPings 5, the pauses
        // after sent = 0 to 3 would be short and those from sent = 4 on long.
        const std::chrono::nanoseconds pause = sent + 1 < quickPings ? std::chrono::nanoseconds(quickPingPause)
                                                                      : std::chrono::nanoseconds(pingPause);
        co_await timeline->sleep(pause);
    }
}

QCoro::Task<> PhoneCameraControl::listen(std::shared_ptr<LinkConnection> to) {
    const std::shared_ptr<bool> alive = alive_;
    const AsyncStream<LinkMessage> messages = to->messages();
    while (true) {
        std::optional<LinkMessage> message = co_await messages.next();
        // Tested before the message, because both handling it and the clean-up after the loop use
        // members.
        if (!*alive) co_return;
        if (!message) break;
        handle(*message);
    }
    receiver_->detach(to);
    // A newer connection may have taken over while this one was ending; the camera state is then
    // the newer one's and must stay.
    if (connection_ == to) {
        connection_.reset();
        setCamera(RemoteCamera());
    }
}

// Starts finishing each copied or waiting take whose movie is on disk. Waiting takes are included
// because a copy can be there without the book having noted it.
void PhoneCameraControl::resumeFinishing(const std::filesystem::path& recordings) {
    const PhoneTakeBook book = bookOf(recordings);
    std::vector<PhoneTake> takes = book.copiedTakes();
    const std::vector<PhoneTake> waiting = book.waiting();
    takes.insert(takes.end(), waiting.begin(), waiting.end());
    for (const PhoneTake& take : takes) {
        const std::filesystem::path file = takesFolderOf(recordings) / (take.take.text() + ".mov");
        std::error_code ignored;
        // With an error code, a folder that cannot be read counts as a missing file instead of
        // throwing, and the take is skipped.
        if (!std::filesystem::exists(file, ignored)) continue;
        finishQuietly(finishTake(take, file));
    }
}

// Before the first connection no folder is pinned, so the current recordings folder serves.
std::filesystem::path PhoneCameraControl::folderOfBook() const {
    return bookFolder_ ? *bookFolder_ : recordings_();
}

QCoro::Task<> PhoneCameraControl::finishTake(PhoneTake take, std::filesystem::path file) {
    const std::shared_ptr<bool> alive = alive_;
    const Uuid id = take.take;
    // Looked for only when it starts, a preview still being filed would be left beside the
    // finished take.
    co_await previewSaves_.ended(id);
    if (!*alive) co_return;
    // Marks the take as being finished until this coroutine ends, by return or by exception, so
    // that other steps of the take can wait for it.
    const TakeSteps::Held finishing = finishings_.hold(id);
    co_await finisher_->finishTake(std::move(take), std::move(file));
}

// Without a connection the message is dropped, not queued for the next one.
void PhoneCameraControl::send(LinkMessage message) {
    if (connection_) sendQuietly(connection_, std::move(message));
}

void PhoneCameraControl::setCamera(RemoteCamera camera) {
    if (camera == camera_) return;
    camera_ = std::move(camera);
    emit cameraChanged();
}

// Unlike setCamera(), this notifies on every call, so each pong emits clockChanged().
void PhoneCameraControl::setClock(ClockOffset clock) {
    clock_ = std::move(clock);
    emit clockChanged();
}

}  // namespace quillaro
