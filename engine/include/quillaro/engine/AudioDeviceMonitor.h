#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace quillaro {

class SoundServer;

// Tells its owner, on the main thread, when an input appears or disappears or the default input
// changes. The owner re-reads AudioInputCatalog; nothing says what changed. Create it on the
// thread that owns the handler (the main thread).
class AudioDeviceMonitor : public QObject {
    Q_OBJECT

public:
    explicit AudioDeviceMonitor(QObject* parent = nullptr);
    ~AudioDeviceMonitor() override;

    // Replaces any earlier registration, then listens. A change already posted may still reach
    // an earlier handler.
    void start(std::function<void()> onChange);
    // Ends listening; harmless when idle.
    void stop();
    bool isListening() const { return server_ != nullptr; }

private:
    struct Listener;
    std::shared_ptr<SoundServer> server_;
    std::unique_ptr<Listener> listener_;
};

}  // namespace quillaro
