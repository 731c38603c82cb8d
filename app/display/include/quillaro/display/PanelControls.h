#pragma once

#include <QWidget>

#include <functional>
#include <map>

#include "quillaro/core/ControllerStatus.h"
#include "quillaro/display/PanelActions.h"
#include "quillaro/display/PanelPalette.h"
#include "quillaro/display/PanelRules.h"

namespace quillaro {

class PanelButton;

// The panel's transport row, 6 apart: Record (wide), Practice and Options while ready; Stop
// (wide, titled by the status), Back to the top and Options otherwise. The buttons carry no
// shortcuts: the take bar's shortcuts are only named in their texts.
class PanelControls : public QWidget {
    Q_OBJECT
public:
    PanelControls(const ControllerStatus& status, PanelActions actions, const PanelPalette& palette,
                  std::function<void()> toggleOptions, QWidget* parent = nullptr);

    void setStatus(const ControllerStatus& status);
    void setPalette(const PanelPalette& palette);
    // The options are shown: the Options button in the strong colour.
    void setShowOptions(bool shown);
    // The button, when the row shows it now.
    PanelButton* button(PanelRules::PanelControl control) const;

private:
    void applyColours();

    PanelActions actions_;
    PanelPalette palette_;
    bool showOptions_ = false;
    std::map<PanelRules::PanelControl, PanelButton*> buttons_;
};

}  // namespace quillaro
