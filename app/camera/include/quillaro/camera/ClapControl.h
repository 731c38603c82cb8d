#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "quillaro/camera/ClapTake.h"

namespace quillaro {

class ClapListener;
class CuelineSettings;

// The application's one double-clap control: it listens for claps while clap-to-record is on and
// the camera or sound pane shows, and turns two claps into a recording when no take runs, or into
// the stop of the running take, cut before the claps. Main thread only.
class ClapControl : public QObject {
    Q_OBJECT
public:
    enum class Action { none, record, stop };

    ClapControl(std::unique_ptr<ClapListener> listener, std::unique_ptr<ClapTake> take, CuelineSettings& settings,
                std::function<void()> record, QObject* parent = nullptr);
    ~ClapControl() override;

    ClapListener& listener() const { return *listener_; }

    // Listens or stops listening, as the settings now say.
    void update();
    // A gesture of `count` claps whose first clap was at `firstClap` (host clock seconds). Dropped
    // while a modal window or sheet is up.
    void handleClaps(int count, double firstClap);

    // What `count` claps do to a take in `phase`.
    static Action action(int count, const TakePhase& phase);
    // Whether claps are listened for.
    static bool listens(bool clapToStartAndStop, bool showCamera, bool showSound);
    // How far before the first clap a take stopped by claps ends.
    static constexpr double cutBefore = 0.2;

private:
    std::unique_ptr<ClapListener> listener_;
    std::unique_ptr<ClapTake> take_;
    CuelineSettings& settings_;
    std::function<void()> record_;
};

}  // namespace quillaro
