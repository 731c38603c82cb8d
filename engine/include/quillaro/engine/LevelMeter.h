#pragma once

#include <QObject>

#include <functional>
#include <string>

#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/engine/AudioTap.h"

namespace quillaro {

// The microphone's level for the level bars: the "meter" sink measures the first channel of
// every tap buffer, from 0 (silence, or off) to 1 (full scale). Lives on the main thread; the tap
// must outlive it.
class LevelMeter : public QObject {
    Q_OBJECT
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(bool isMetering READ isMetering NOTIFY isMeteringChanged)

public:
    static inline const std::string sinkName = "meter";
    using Access = std::function<MicrophoneAccess()>;

    // The microphone's authorisation is MicrophonePermission::current unless another is given.
    explicit LevelMeter(AudioTap& tap, Access access = {}, QObject* parent = nullptr);
    ~LevelMeter() override;

    double level() const { return level_; }
    bool isMetering() const { return isMetering_; }

    // Starts metering when the microphone is authorised; nothing when already metering. Asks
    // nobody, and stays off without a word when the microphone cannot be started.
    void start();
    // Stops metering and sets the level to 0; nothing when not metering.
    void stop();

signals:
    void levelChanged(double level);
    void isMeteringChanged(bool isMetering);

private:
    void setLevel(double level);
    void setMetering(bool metering);

    AudioTap& tap_;
    Access access_;
    double level_ = 0;
    bool isMetering_ = false;
};

}  // namespace quillaro
