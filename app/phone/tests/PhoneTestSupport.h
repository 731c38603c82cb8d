#pragma once

// The phone camera control in tests: one fake for each part of the phone link it works with, the
// waits on a manual timeline, and the fake phone in its own process reached over loopback TLS.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComputerSide.h"
#include "ScratchFolder.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/phone/PhoneCameraControl.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Json.h"
#include "quillaro/phone/PhoneTakeLedger.h"
#include "quillaro/takes/TakeTask.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro::test {

struct FakePreview final : PhonePreviewHooks {
    std::optional<ClockOffset> clock;
    int clockSets = 0;
    std::function<void(const PreviewPacket&)> record;

    void setClock(std::optional<ClockOffset> c) override {
        clock = std::move(c);
        ++clockSets;
    }
    void setRecord(std::function<void(const PreviewPacket&)> r) override { record = std::move(r); }
};

struct FakeLink final : PhoneLinkHooks {
    FakePreview shown;
    Connected onConnected;

    PhonePreviewHooks& preview() override { return shown; }
    void setOnConnected(Connected c) override { onConnected = std::move(c); }
};

// The first entry of the take in the folder's book.
inline std::optional<PhoneTake> entryOf(PhoneTakeLedger& ledger, const std::filesystem::path& recordings,
                                        const Uuid& take) {
    const PhoneTakeBook held = ledger.book(recordings);
    if (const PhoneTake* entry = held.entry(take)) return *entry;
    return std::nullopt;
}

inline QCoro::Task<> sendQuietly(std::shared_ptr<LinkConnection> connection, LinkMessage message) {
    try {
        co_await connection->send(message);
    } catch (const std::exception&) {
    }
}

struct FakeReceiver final : PhoneTakeReceiving {
    Keeper keeper;
    std::map<Uuid, TransferProgress> inProgress;
    std::vector<std::pair<std::shared_ptr<LinkConnection>, std::filesystem::path>> attached;
    std::vector<std::shared_ptr<LinkConnection>> detached;
    std::vector<LinkKind> received;

    std::function<void()> copiesChanged;

    void setKeeper(Keeper k) override { keeper = std::move(k); }
    const std::map<Uuid, TransferProgress>& copies() const override { return inProgress; }
    void setCopiesChanged(std::function<void()> changed) override { copiesChanged = std::move(changed); }
    void attach(std::shared_ptr<LinkConnection> connection, const std::filesystem::path& folder) override {
        attached.emplace_back(connection, folder);
        // As the receiver does: it asks for the phone's takes at once.
        sendQuietly(connection, LinkMessage::listTakes());
    }
    void detach(const std::shared_ptr<LinkConnection>& connection) override { detached.push_back(connection); }
    void receive(const LinkMessage& message) override { received.push_back(message.which()); }
};

// Notes each take it is asked to finish; finishes nothing, once `hold` (when set) has ended.
struct FakeFinisher final : PhoneTakeFinishing {
    std::vector<std::pair<PhoneTake, std::filesystem::path>>& finished;
    std::shared_ptr<TakeTask> hold;

    explicit FakeFinisher(std::vector<std::pair<PhoneTake, std::filesystem::path>>& into) : finished(into) {}
    QCoro::Task<> finishTake(PhoneTake take, std::filesystem::path file) override {
        finished.emplace_back(std::move(take), std::move(file));
        if (const std::shared_ptr<TakeTask> held = hold) co_await held->ending();
    }
};

struct FakePreviewTakes final : PreviewTakeRecording {
    std::map<Uuid, std::unique_ptr<PreviewTakeWriter>> writers;
    std::vector<PreviewPacket> recorded;
    std::vector<PhoneTake> saves;
    // What a save does, after it is noted and `hold` (when set) has ended; none filed by default.
    std::function<std::optional<SavedPreviewTake>(const PhoneTake&)> onSave = [](const PhoneTake&) {
        return std::optional<SavedPreviewTake>();
    };
    std::shared_ptr<TakeTask> hold;

    void keep(const Uuid& take, std::unique_ptr<PreviewTakeWriter> writer) override { writers[take] = std::move(writer); }
    void record(const PreviewPacket& packet) override { recorded.push_back(packet); }
    QCoro::Task<std::optional<SavedPreviewTake>> save(PhoneTake take) override {
        saves.push_back(take);
        writers.erase(take.take);
        if (const std::shared_ptr<TakeTask> held = hold) co_await held->ending();
        co_return onSave(take);
    }
};

// A task started now whose end a test waits for.
template <class T>
struct Pending {
    std::optional<T> result;
    bool done = false;
};

template <class T>
QCoro::Task<> keepResult(QCoro::Task<T> task, std::shared_ptr<Pending<T>> pending) {
    pending->result.emplace(co_await task);
    pending->done = true;
}
inline QCoro::Task<> keepEnd(QCoro::Task<> task, std::shared_ptr<Pending<bool>> pending) {
    co_await task;
    pending->done = true;
}
template <class T>
std::shared_ptr<Pending<T>> begin(QCoro::Task<T> task) {
    auto pending = std::make_shared<Pending<T>>();
    keepResult(std::move(task), pending);
    return pending;
}
inline std::shared_ptr<Pending<bool>> begin(QCoro::Task<> task) {
    auto pending = std::make_shared<Pending<bool>>();
    keepEnd(std::move(task), pending);
    return pending;
}

struct PhoneRig {
    ScratchFolder folder;
    std::filesystem::path recordings = folder / "Recordings";
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    std::optional<double> linkTime;  // the link clock when set, else the timeline's uptime
    std::shared_ptr<ManualClock> wall = std::make_shared<ManualClock>();
    FakeLink link;
    std::shared_ptr<PhoneTakeLedger> ledger = std::make_shared<PhoneTakeLedger>();
    FakeReceiver* receiver = nullptr;
    FakePreviewTakes* previewTakes = nullptr;
    FakeFinisher* finisher = nullptr;
    std::vector<std::pair<PhoneTake, std::filesystem::path>> finished;
    std::vector<std::filesystem::path> writersMade;
    std::unique_ptr<PhoneCameraControl> control;
    // Changes the fakes' services before the control is made, e.g. to the real receiver.
    std::function<void(PhoneCameraControl::Services&)> adjust;

    explicit PhoneRig(std::function<void(PhoneCameraControl::Services&)> adjusting = {}) : adjust(std::move(adjusting)) {
        make();
    }

    void make() {
        // The control before goes first: its end clears the preview's hook.
        control.reset();
        PhoneCameraControl::Services services;
        auto r = std::make_unique<FakeReceiver>();
        auto p = std::make_unique<FakePreviewTakes>();
        receiver = r.get();
        previewTakes = p.get();
        services.ledger = ledger;
        services.receiver = std::move(r);
        services.previewTakes = std::move(p);
        auto f = std::make_unique<FakeFinisher>(finished);
        finisher = f.get();
        services.finisher = std::move(f);
        services.makeWriter = [this](std::filesystem::path url) {
            writersMade.push_back(url);
            return std::make_unique<PreviewTakeWriter>(std::move(url));
        };
        services.timeline = timeline;
        services.linkClock = [this] { return linkTime ? *linkTime : timeline->uptime(); };
        services.clock = wall;
        if (adjust) adjust(services);
        if (services.receiver.get() != receiver) receiver = nullptr;
        if (services.finisher.get() != finisher) finisher = nullptr;
        control = std::make_unique<PhoneCameraControl>(link, [this] { return recordings; }, std::move(services));
    }

    // A connection to the paired phone after the hellos, handed to the control as the phone link
    // hands it.
    std::shared_ptr<LinkConnection> connect(FakePhoneProcess& phone, const PairedPeer& peer) {
        auto connection = connectTo(portOf(phone.waitForLine("paired", 1)), LinkParameters::client(computer, peer.key));
        run(connection->exchangeHello(helloFromThisApp(computer, "Test computer")));
        link.onConnected(connection, peer);
        return connection;
    }

    // Moves the timeline on in steps of the control's poll, the main thread's events running
    // between them, until the condition holds or `seconds` have passed; whether it held.
    bool advanceUntil(const std::function<bool()>& condition, double seconds) {
        const double end = timeline->uptime() + seconds;
        while (!condition()) {
            if (timeline->uptime() >= end - 1e-9) return false;
            timeline->advance(PhoneCameraControl::pollInterval);
            QCoreApplication::processEvents();
        }
        return true;
    }
    // Moves the timeline on by `seconds` in steps of the control's poll.
    void advance(double seconds) { advanceUntil([] { return false; }, seconds); }

    // What the phone heard, in order, of the given kinds ("heard ping 1000" gives "ping 1000").
    static std::vector<std::string> heard(FakePhoneProcess& phone, const std::vector<std::string>& kinds) {
        std::vector<std::string> out;
        for (const auto& line : phone.lines()) {
            if (!line.starts_with("heard ")) continue;
            const std::string rest = line.substr(6);
            for (const auto& kind : kinds)
                if (rest == kind || rest.starts_with(kind + " ")) out.push_back(rest);
        }
        return out;
    }
};

// The settings the fake phone starts with.
inline CameraSettings phoneSettings() {
    return {CameraLens::wide,         {1920, 1080}, 30, VideoFormat::hevc, ColourMode::sdr, Stabilisation::standard,
            ExposureSetting::automatic(), FocusSetting::automatic, WhiteBalanceSetting::automatic(), true};
}

inline PhoneTake bookedTake(const Uuid& take, const Uuid& phone, const std::filesystem::path& recordings,
                            std::optional<std::string> script = std::nullopt, double macStartTime = 100.0) {
    return PhoneTake::make(take, phone, take.text() + ".m4a", std::move(script), macStartTime,
                           json::dateFromSeconds1970(1.7e9), std::nullopt, recordings, 0);
}

}  // namespace quillaro::test
