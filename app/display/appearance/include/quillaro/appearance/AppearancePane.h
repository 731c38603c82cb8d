#pragma once

#include <QWidget>

#include "quillaro/appearance/AppearanceControls.h"

namespace quillaro {

class PaneHeader;
class PaneHeaderButton;

// The editor's side pane for the look of the cue display: the "Appearance" header with its hide
// button, over the controls, on the sidebar colour. Hiding turns the settings' inspector flag
// off; the editor then takes the pane away.
class AppearancePane : public QWidget {
    Q_OBJECT
public:
    AppearancePane(CuelineSession& session, CuelineSettings& settings, TakeStatus& take, UserDefaults& defaults,
                   AppearanceControls::Services services, QWidget* parent = nullptr);

    PaneHeader* header() const { return header_; }
    PaneHeaderButton* hideButton() const { return hide_; }
    AppearanceControls* controls() const { return controls_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaneHeader* header_;
    PaneHeaderButton* hide_;
    AppearanceControls* controls_;
};

}  // namespace quillaro
