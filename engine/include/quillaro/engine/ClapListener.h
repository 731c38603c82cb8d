#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "quillaro/core/ClapDetector.h"
#include "quillaro/engine/AudioTap.h"

namespace quillaro {

// Turns the microphone's sound into clap gestures for clap-to-record: the "claps" sink runs the
// clap detector on the first channel of every tap buffer and hands each finished gesture, timed
// on the host clock, to the owner on the main thread. Lives on the main thread; the tap must
// outlive it.
class ClapListener : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isListening READ isListening NOTIFY isListeningChanged)

public:
    static inline const std::string sinkName = "claps";
    using OnGesture = std::function<void(const ClapGesture&)>;

    explicit ClapListener(AudioTap& tap, QObject* parent = nullptr);
    ~ClapListener() override;

    bool isListening() const { return isListening_; }

    // Starts listening with a fresh detector; nothing when already listening. When the
    // microphone cannot be started the listener stays off, without a word.
    void listen(OnGesture onGesture);
    // Stops listening; gestures found before and not yet handed over are dropped.
    void stop();

signals:
    void isListeningChanged(bool isListening);

private:
    struct SharedDetector;
    void setListening(bool listening);

    AudioTap& tap_;
    bool isListening_ = false;
    std::shared_ptr<SharedDetector> detector_;
};

}  // namespace quillaro
