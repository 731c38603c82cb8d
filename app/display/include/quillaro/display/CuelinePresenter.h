#pragma once

#include <memory>
#include <optional>

#include "quillaro/core/DisplaySelector.h"

class QWidget;

namespace quillaro {

class CuelineDisplayController;
class CuelineSession;
class CuelineSettings;
class TakeStatus;
class Timeline;

// Decides where the cue window opens and in which form, shows and hides it through the display
// controller, and makes its content, a navigable cue canvas. It keeps no state of its own: a
// value over the shared objects, which must outlive it.
class CuelinePresenter {
public:
    CuelinePresenter(CuelineSession& session, TakeStatus& take, CuelineDisplayController& controller,
                     CuelineSettings& settings, std::shared_ptr<Timeline> timeline);

    // Shows the cue window on the preferred screen when that is not the screen the user works on
    // and nothing is presented.
    void presentOnSeparateDisplay() const;
    // Hides the cue window when it is up, else shows it on the preferred screen.
    void toggle() const;
    // The cue window's content.
    std::unique_ptr<QWidget> makeContent() const;

    // The remembered screen when connected, else the first likely cue display, else the first
    // external screen.
    std::optional<DisplayTarget> preferred() const;

private:
    CuelineSession* session_;
    TakeStatus* take_;
    CuelineDisplayController* controller_;
    CuelineSettings* settings_;
    std::shared_ptr<Timeline> timeline_;
};

}  // namespace quillaro
