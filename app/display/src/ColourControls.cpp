/*
 * Lays out the colour settings as a column of rows and keeps them in step with the settings
 * object. The wells, buttons and dialogs made here write to settings_ rather than to one another;
 * refresh() runs on its paletteChanged and colourPresetsChanged signals and reads everything back.
 * Each of the three colours is optional, and an unset one shows the palette's. The presets menu is
 * filled anew each time it opens, and its entries lead back to apply, startRenaming and remove.
 */
#include "quillaro/display/ColourControls.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/display/ColourPresetMenu.h"
#include "quillaro/display/ColourWell.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PresetNameDialog.h"
#include "quillaro/display/ThemeChips.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/SmallButton.h"

namespace quillaro {

namespace {

// The presets menu's button: its label and a small chevron, no border, as wide as they need.
class PresetsButton : public KitButton {
public:
    explicit PresetsButton(QMenu* menu) : menu_(menu) {
        setFont(KitFonts::system(12.5));
        setToolTip(DisplayTexts::presetsHelp());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // popup returns at once, unlike exec; the point is the button's lower left corner in
        // screen coordinates. The menu's aboutToShow signal has it filled before it appears.
        setAction([this] { menu_->popup(mapToGlobal(QPoint(0, height()))); });
    }
    void setLabel(const QString& label) {
        setText(label);
        setAccessibleName(label);
        // The size policy is Fixed, so the layout must be told when the size hint changes with the
        // text, or a longer label would keep the old width.
        updateGeometry();
        update();
    }
    // The chevron and its gap are counted here, and paintEvent takes the same amount off the
    // text's right side.
    QSize sizeHint() const override { return {KitPaint::textWidth(font(), text()) + gap + chevron, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isDown() ? 0.6 : 1.0);
        const QColor ink = AppPalette::ink.resolved();
        p.setFont(font());
        p.setPen(ink);
        p.drawText(rect().adjusted(0, 0, -(gap + chevron), 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        IconTable::paint(p, QRectF(width() - chevron, 0, chevron, height()), Symbol("chevron.down"), chevron,
                         AppPalette::secondary.resolved());
    }

private:
    static constexpr int gap = 4, chevron = 10;
    QMenu* menu_;
};

QColor shown(const std::optional<RGBA>& setting, const QColor& fallback) { return setting ? qColor(*setting) : fallback; }

// A row of controls, centred vertically, `spacing` apart.
QWidget* inRow(std::initializer_list<QWidget*> controls, int spacing) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (auto* control : controls) row->addWidget(control, 0, Qt::AlignVCenter);
    return holder;
}

}  // namespace

ColourControls::ColourControls(CuelineSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), menu_(new QMenu(this)) {
    const CuelinePalette palette = settings.palette();
    themes_ = new ThemeChips(settings);
    text_ = new ColourWell(DisplayTexts::textColour(), shown(settings.textColor(), palette.upcoming),
                           [this](const QColor& c) { settings_.setTextColor(rgbaFrom(c)); });
    highlight_ = new ColourWell(DisplayTexts::currentWord(), shown(settings.highlightColor(), palette.current),
                                [this](const QColor& c) { settings_.setHighlightColor(rgbaFrom(c)); });
    marker_ = new ColourWell(DisplayTexts::eyeLineMarker(), shown(settings.markerColor(), palette.marker),
                             [this](const QColor& c) { settings_.setMarkerColor(rgbaFrom(c)); });
    // Clearing the colour hands the marker back to the palette; refresh() hides this button while
    // there is nothing to clear.
    automatic_ = new SmallButton(DisplayTexts::automatic(), AppPalette::secondary,
                                 [this] { settings_.setMarkerColor(std::nullopt); });
    automatic_->setFont(KitFonts::system(11, QFont::Medium));
    automatic_->setToolTip(DisplayTexts::automaticHelp());
    auto* presets = new PresetsButton(menu_);
    presets_ = presets;
    save_ = new SmallButton(Symbol("plus"), DisplayTexts::savePresetHelp(), [this] { startNaming(); });
    match_ = new SmallButton(DisplayTexts::matchPreset(), SmallButton::Kind::bordered, [this] {
        settings_.setTextColor(std::nullopt);
        settings_.setHighlightColor(std::nullopt);
        settings_.setMarkerColor(std::nullopt);
    });
    custom_ = new OverlayRow(DisplayTexts::usingYourOwnColours(), match_);
    note_ = new OverlayCaption(DisplayTexts::spokenColourNote(), AppPalette::faint);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(themes_);
    column->addWidget(new OverlayRow(DisplayTexts::textColour(), text_));
    column->addWidget(new OverlayRow(DisplayTexts::currentWord(), highlight_));
    column->addWidget(new OverlayRow(DisplayTexts::eyeLineMarker(), inRow({automatic_, marker_}, 8)));
    column->addWidget(new OverlayRow(DisplayTexts::saved(), inRow({presets_, save_}, 6)));
    column->addWidget(custom_);
    column->addWidget(note_);

    connect(menu_, &QMenu::aboutToShow, this, [this] { presetsMenu(); });
    connect(&settings, &CuelineSettings::paletteChanged, this, &ColourControls::refresh);
    connect(&settings, &CuelineSettings::colourPresetsChanged, this, &ColourControls::refresh);
    refresh();
}

void ColourControls::refresh() {
    const CuelinePalette palette = settings_.palette();
    text_->setColour(shown(settings_.textColor(), palette.upcoming));
    highlight_->setColour(shown(settings_.highlightColor(), palette.current));
    marker_->setColour(shown(settings_.markerColor(), palette.marker));
    automatic_->setVisible(settings_.markerColor().has_value());
    // The cast holds because the constructor stores a PresetsButton in presets_; put another type
    // there and this must change.
    static_cast<PresetsButton*>(presets_)->setLabel(ColourPresetMenu::label(settings_.matchingColourPreset()));
    const bool custom = settings_.hasCustomColours();
    custom_->setVisible(custom);
    note_->setVisible(custom);
}

PresetNameDialog* ColourControls::namingDialog() const { return naming_; }
PresetNameDialog* ColourControls::renameDialog() const { return renameDialog_; }

QMenu* ColourControls::presetsMenu() {
    // Built from the settings as they stand now, so neither the entries nor the checkmark are left
    // over from an earlier opening.
    ColourPresetMenu::make(settings_.colourPresets(), settings_.matchingColourPreset())
        .fill(*menu_, {[this](const ColourPreset& p) { apply(p); }, [this](const ColourPreset& p) { startRenaming(p); },
                       [this](const ColourPreset& p) { remove(p); }});
    return menu_;
}

// Writes all three colours, so nothing of an earlier choice is left mixed in with the preset.
void ColourControls::apply(const ColourPreset& preset) {
    settings_.setTextColor(preset.text);
    settings_.setHighlightColor(preset.highlight);
    settings_.setMarkerColor(preset.marker);
}

void ColourControls::remove(const ColourPreset& preset) {
    // The id picks the preset, and the list is read from the settings at this moment, not from
    // when the menu opened.
    settings_.setColourPresets(ColourPresetLibrary::removing(preset.id, settings_.colourPresets()));
}

void ColourControls::startNaming() {
    // One naming dialog at a time: asking again brings the open one forward and keeps what has
    // been typed.
    if (naming_) return naming_->raise();
    auto* dialog = PresetNameDialog::naming(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Either button closes it; only Save saves.
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        naming_ = nullptr;
        if (result == QDialog::Accepted) settings_.saveColourPreset(dialog->name().toStdString());
    });
    naming_ = dialog;
    // open() doesn't wait for an answer, so the result is dealt with in the finished handler, and
    // naming_ is set before the dialog shows.
    dialog->open();
}

void ColourControls::startRenaming(const ColourPreset& preset) {
    // reject() emits finished before it returns, and that handler clears renaming_ and
    // renameDialog_. So the old dialog has to go before the new values are stored below; the other
    // way round, the new dialog would find renaming_ empty and save nothing.
    if (renameDialog_) renameDialog_->reject();
    auto* dialog = PresetNameDialog::renaming(QString::fromStdString(preset.name), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // The name is read while the dialog still exists; WA_DeleteOnClose deletes it only later.
        if (result == QDialog::Accepted && renaming_)
            settings_.setColourPresets(
                ColourPresetLibrary::renaming(renaming_->id, dialog->name().toStdString(), settings_.colourPresets()));
        renaming_.reset();
        renameDialog_ = nullptr;
    });
    renaming_ = preset;
    renameDialog_ = dialog;
    dialog->open();
}

}  // namespace quillaro
