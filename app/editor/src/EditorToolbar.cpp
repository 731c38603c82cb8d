/*
 * Builds the editor's row of icon buttons and keeps their look in step with the settings. The
 * click handlers of the five panel buttons only flip a value in CuelineSettings; its change signal
 * runs refresh(), which reads the settings back into the buttons, so a setting changed elsewhere
 * shows here too. The library button stands apart: its state is asked for through columns_ and its
 * click goes out through setColumns, with no settings signal behind it.
 */
#include "quillaro/editor/EditorToolbar.h"

#include <QPointer>

#include "quillaro/ai/AISparkle.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/editor/EditorViewTexts.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/ToolbarIconButton.h"

namespace quillaro {

namespace {

// Sets state and tooltip together, so that the two cannot disagree: texts.on shows while the
// setting is on, texts.off otherwise.
void follow(ToolbarIconButton* button, const EditorViewTexts::ToolbarTexts& texts, bool on) {
    button->setOn(on);
    button->setToolTip(on ? texts.on : texts.off);
}

}  // namespace

// The settings are kept as a plain reference that refresh() reads, so they must outlive each call
// to it. The columns function must not be empty: refresh() calls it before this constructor
// returns, and an empty std::function throws.
EditorToolbar::EditorToolbar(CuelineSettings& settings, CameraFeed& camera, std::function<Columns()> columns,
                             std::function<void(Columns)> setColumns, QWidget* parent)
    : QToolBar(parent), settings_(settings), columns_(std::move(columns)) {
    using namespace EditorViewTexts;
    setMovable(false);
    setFloatable(false);
    setObjectName(QStringLiteral("editorToolbar"));
    // The click handlers hold guarded pointers, which turn null when the object is destroyed, so a
    // late click on a button does nothing instead of reaching a dead object.
    QPointer<CuelineSettings> s(&settings);
    QPointer<CameraFeed> feed(&camera);
    // The handler asks for the columns at the moment of the click and passes on the toggled set.
    // It does not call refresh(), and no signal connected here reports a column change, so the
    // tooltip stays as it was until refresh() next runs.
    library_ = new ToolbarIconButton(EditorViewTexts::library, Symbol("sidebar.left"), hideLibrary,
                                     [this, setColumns] { setColumns(EditorRules::toggledLibrary(columns_())); }, this);
    camera_ = new ToolbarIconButton(EditorViewTexts::camera.title, Symbol("video"), EditorViewTexts::camera.off, [s, feed] {
        if (!s) return;
        s->setShowCamera(!s->showCamera());
        // Read after the flip, so the feed starts only when the click has just switched the camera
        // on, and only when no phone camera is chosen. Switching off leaves the feed alone here.
        if (s->showCamera() && !s->phoneCameraID() && feed) feed->start(s->cameraDeviceID());
    }, this);
    sound_ = new ToolbarIconButton(EditorViewTexts::sound.title, Symbol("waveform"), EditorViewTexts::sound.off,
                                   [s] { if (s) s->setShowSound(!s->showSound()); }, this);
    ai_ = new ToolbarIconButton(EditorViewTexts::ai.title, &AISparkle::paintIcon, EditorViewTexts::ai.off,
                                [s] { if (s) s->setShowAI(!s->showAI()); }, this);
    versions_ = new ToolbarIconButton(EditorViewTexts::versions.title, Symbol("clock.arrow.circlepath"),
                                      EditorViewTexts::versions.off,
                                      [s] { if (s) s->setShowHistory(!s->showHistory()); }, this);
    appearance_ = new ToolbarIconButton(EditorViewTexts::appearance.title, Symbol("slider.horizontal.3"),
                                        EditorViewTexts::appearance.off,
                                        [s] { if (s) s->setShowInspector(!s->showInspector()); }, this);
    addWidget(library_);
    breadcrumb_ = new KitLabel({}, KitFonts::system(KitFonts::calloutSize), AppPalette::secondary, KitLabel::Lines::cut, this);
    breadcrumb_->setContentsMargins(8, 0, 0, 0);
    addWidget(breadcrumb_);
    // The empty expanding widget takes up the spare width, which keeps the library button and
    // breadcrumb at one end and the panel buttons at the other.
    auto* spring = new QWidget(this);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spring);
    for (ToolbarIconButton* button : {camera_, sound_, ai_, versions_, appearance_}) addWidget(button);
    // The braces need one common type, so a signal added to this list must have the same signature
    // as the others.
    for (auto changed : {&CuelineSettings::showCameraChanged, &CuelineSettings::showSoundChanged,
                         &CuelineSettings::showAIChanged, &CuelineSettings::showHistoryChanged,
                         &CuelineSettings::showInspectorChanged})
        connect(&settings, changed, this, &EditorToolbar::refresh);
    // Has to come after all the buttons are made, since refresh() uses each of them without a null
    // check.
    refresh();
}

void EditorToolbar::setBreadcrumb(const QString& breadcrumb) {
    breadcrumb_->setText(breadcrumb);
    // The accessible name is set along with the text, so assistive tools get the whole breadcrumb
    // even where the label cuts it.
    breadcrumb_->setAccessibleName(breadcrumb);
}

void EditorToolbar::refresh() {
    using namespace EditorViewTexts;
    // The library button is never drawn as on; whether the library is shown can be told only from
    // its tooltip, which names what a click will do.
    library_->setOn(false);
    library_->setToolTip(EditorRules::libraryShown(columns_()) ? hideLibrary : showLibrary);
    follow(camera_, EditorViewTexts::camera, settings_.showCamera());
    follow(sound_, EditorViewTexts::sound, settings_.showSound());
    follow(ai_, EditorViewTexts::ai, settings_.showAI());
    follow(versions_, EditorViewTexts::versions, settings_.showHistory());
    follow(appearance_, EditorViewTexts::appearance, settings_.showInspector());
}

}  // namespace quillaro
