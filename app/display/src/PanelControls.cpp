/*
 * Makes the panel's row of five buttons once and from then on only shows, hides and recolours
 * them. Clicks go out through the stored actions, or through the callback that toggles the
 * options. setStatus settles which buttons show and what the stop button says, while
 * setShowOptions records whether the options are open. All colours are given in applyColours, from
 * the palette and that flag, so a change of either has to end there.
 */
#include "quillaro/display/PanelControls.h"

#include <QHBoxLayout>

#include <algorithm>

#include "AccessibleValue.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PanelButton.h"
#include "quillaro/engine/CuelineSession.h"

namespace quillaro {

using PanelRules::PanelControl;

namespace {

// The strong colour at 0.2: the Options button's fill while the options show.
constexpr DynamicColour strongWash{AppPalette::accent.light, AppPalette::accent.dark, 0.2, 0.2};

}  // namespace

PanelControls::PanelControls(const ControllerStatus& status, PanelActions actions, const PanelPalette& palette,
                             std::function<void()> toggleOptions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), palette_(palette) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The order of these calls is the order in the row. The widget owns the buttons; the map only
    // finds them again by control.
    const auto add = [&](PanelControl control, PanelButton::Face face, std::function<void()> action) {
        auto* button = new PanelButton(std::move(face), std::move(action), this);
        row->addWidget(button);
        buttons_[control] = button;
        return button;
    };
    auto* record = add(PanelControl::record, {std::nullopt, true, DisplayTexts::record(), DisplayTexts::recordShortcut()},
                       [this] { actions_.record(); });
    // Record and stop are the two that stretch, and PanelRules::controls never lists both, so in
    // either state one button fills the row.
    record->setWide(true);
    record->setToolTip(DisplayTexts::recordHelp());
    auto* practice = add(PanelControl::practice, {Symbol("play.fill"), false, DisplayTexts::practice(), {}}, [this] {
        // The click does not wait for the session to start.
        auto started = actions_.practice();
    });
    practice->setToolTip(DisplayTexts::practiceHelp());
    add(PanelControl::stop, {Symbol("stop.fill"), false, PanelRules::stopTitle(status), {}}, [this] { actions_.stop(); })
        ->setWide(true);
    // Looks the session up at the click, as there may be none.
    auto* top = add(PanelControl::backToTop, {Symbol("arrow.up"), false, {}, {}}, [this] {
        if (actions_.session) actions_.session->restart();
    });
    top->setToolTip(DisplayTexts::backToTopHelp());
    // A button with only a symbol has no text to be read out, so it needs a name of its own.
    top->setAccessibleName(DisplayTexts::backToTop());
    auto* options = add(PanelControl::options, {Symbol("slider.horizontal.3"), false, {}, {}}, std::move(toggleOptions));
    options->setToolTip(DisplayTexts::options());
    options->setAccessibleName(DisplayTexts::options());
    // These find the buttons with at(), which throws for a control not yet added, so they must
    // follow the last add.
    setStatus(status);
    setShowOptions(false);
    applyColours();
}

void PanelControls::setStatus(const ControllerStatus& status) {
    const auto shown = PanelRules::controls(status);
    for (auto [control, button] : buttons_)
        button->setVisible(std::find(shown.begin(), shown.end(), control) != shown.end());
    auto* stop = buttons_.at(PanelControl::stop);
    auto face = stop->face();
    face.title = PanelRules::stopTitle(status);
    // setFace asks for a new layout and a repaint, which a status that differs only in its seconds
    // should not cost.
    if (face.title != stop->face().title) stop->setFace(face);
}

void PanelControls::setPalette(const PanelPalette& palette) {
    palette_ = palette;
    applyColours();
}

void PanelControls::setShowOptions(bool shown) {
    showOptions_ = shown;
    // On screen only the colour tells that the options are open, so the state is also given as the
    // accessible value.
    setAccessibleValue(*buttons_.at(PanelControl::options), shown ? DisplayTexts::shown() : DisplayTexts::hidden());
    applyColours();
}

void PanelControls::applyColours() {
    const auto fill = steady(palette_.fill);
    const auto text = steady(palette_.text);
    // Record keeps the accent of the system appearance whatever the theme; the other buttons take
    // the card's colours, save for options while it is open.
    buttons_.at(PanelControl::record)->setColours(AppPalette::accent, AppPalette::onAccent);
    buttons_.at(PanelControl::practice)->setColours(fill, text);
    buttons_.at(PanelControl::stop)->setColours(steady(palette_.stop), steady(palette_.stopText));
    buttons_.at(PanelControl::backToTop)->setColours(fill, text);
    if (showOptions_) {
        buttons_.at(PanelControl::options)->setColours(strongWash, AppPalette::accent);
    } else {
        buttons_.at(PanelControl::options)->setColours(fill, text);
    }
}

// Null for a control the status hides. isHidden looks at the button's own flag, so a button in a
// window not yet on screen still counts as shown.
PanelButton* PanelControls::button(PanelControl control) const {
    auto* b = buttons_.at(control);
    return b->isHidden() ? nullptr : b;
}

}  // namespace quillaro
