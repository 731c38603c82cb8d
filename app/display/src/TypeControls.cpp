/*
 * Builds the rows for type and layout settings and adds them to the caller's column. slider() and
 * toggle() tie a row to its setting both ways: the user's move calls the setter, and the change
 * signal updates the row through follow(). Both add() functions return their rows in the order in
 * which they were added.
 */
#include "quillaro/display/TypeControls.h"

#include <QBoxLayout>

#include "SettingBindings.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/OverlayRow.h"

namespace quillaro {

namespace {

QWidget* slider(QBoxLayout& column, CuelineSettings& settings, const QString& label, const SliderSetting& setting,
                const std::function<QString(double)>& readout) {
    const auto range = setting.range;
    // The slider gets the value brought into range, as a stored one may lie outside it; the
    // readout gets the raw value, and the readout functions used here do their own clamping.
    auto* row = new SliderRow(label, SettingsReadouts::shown((settings.*setting.get)(), range), range.minimum,
                              range.maximum, range.step, readout((settings.*setting.get)()),
                              [&settings, setting](double v) { (settings.*setting.set)(v); });
    column.addWidget(row);
    // `setting` and `readout` are captured by copy, since the readout passed in is a temporary of
    // the add() call and gone when a later change arrives.
    follow(row, settings, setting.changed, [row, &settings, setting, readout] {
        const double value = (settings.*setting.get)();
        row->display(SettingsReadouts::shown(value, setting.range), readout(value));
    });
    return row;
}

QWidget* toggle(QBoxLayout& column, CuelineSettings& settings, const QString& label, const SwitchSetting& setting,
                std::optional<QString> help = std::nullopt) {
    auto* row = new SwitchRow(label, (settings.*setting.get)(), [&settings, setting](bool on) { (settings.*setting.set)(on); },
                              std::move(help));
    column.addWidget(row);
    // With the row as owner the connection ends when the row is deleted, so the plain pointer in
    // the lambda is not used after that.
    follow(row, settings, setting.changed, [row, &settings, setting] { row->setOn((settings.*setting.get)()); });
    return row;
}

}  // namespace

std::vector<QWidget*> TypeControls::add(QBoxLayout& column, CuelineSettings& settings) {
    // A braced list is evaluated from left to right, so the rows enter the column in the order
    // written here.
    return {
        slider(column, settings, DisplayTexts::size(), Settings::fontSize,
               [](double v) { return SettingsReadouts::points(v, SettingsReadouts::fontSize); }),
        slider(column, settings, DisplayTexts::lineSpacing(), Settings::lineSpacing, &SettingsReadouts::spacing),
        slider(column, settings, DisplayTexts::margin(), Settings::margin,
               [](double v) { return SettingsReadouts::points(v, SettingsReadouts::margin); }),
    };
}

std::vector<QWidget*> LayoutControls::add(QBoxLayout& column, CuelineSettings& settings) {
    std::vector<QWidget*> rows{
        slider(column, settings, DisplayTexts::eyeLine(), Settings::eyeLine, &SettingsReadouts::eyeLineRounded),
        toggle(column, settings, DisplayTexts::eyeLineMark(), Settings::showEyeLine, DisplayTexts::eyeLineMarkHelp()),
        toggle(column, settings, DisplayTexts::mirrorHorizontally(), Settings::mirrored),
        toggle(column, settings, DisplayTexts::flipVertically(), Settings::flipped),
    };
    auto* caption = new OverlayCaption(DisplayTexts::beamSplitterNote(), AppPalette::faint);
    column.addWidget(caption);
    // The caption is returned with the controls, so a caller that treats the rows as a group
    // reaches it too.
    rows.push_back(caption);
    return rows;
}

}  // namespace quillaro
