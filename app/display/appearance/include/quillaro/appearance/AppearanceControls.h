#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <qcoro/qcorotask.h>

#include "quillaro/appearance/AppearanceSections.h"
#include "quillaro/camera/ModelStateTable.h"

class QScrollArea;

namespace quillaro {

class CollapsibleSection;
class ColourControls;
class CuelinePreview;
class CuelineSession;
class CuelineSettings;
class ModelList;
class TakeStatus;
class Timeline;
class UserDefaults;

// The appearance pane's body: a 316-point miniature of a 1280 by 720 cue display, and under it,
// scrolling, the Speech model, Type, Colours and Layout sections, open as the user defaults
// remember. The speech models' install states are read off the main thread each time the view
// appears and each time the chosen model changes; a reading overtaken by a newer one is dropped.
class AppearanceControls : public QWidget {
    Q_OBJECT
public:
    using ReadStates = std::function<ModelStates()>;

    struct Services {
        std::shared_ptr<Timeline> timeline;
        ReadStates readStates;  // the recogniser's model folder unless replaced
    };

    // `defaults` holds "appearanceSections"; it and the rest must outlive the view.
    AppearanceControls(CuelineSession& session, CuelineSettings& settings, TakeStatus& take, UserDefaults& defaults,
                       Services services, QWidget* parent = nullptr);
    ~AppearanceControls() override;

    void toggle(AppearanceSectionID section);

    CollapsibleSection* section(AppearanceSectionID id) const { return sections_.at(id); }
    CuelinePreview* preview() const { return preview_; }
    ModelList* models() const { return models_; }
    ColourControls* colours() const { return colours_; }
    QScrollArea* scroll() const { return scroll_; }
    const ModelStateTable& modelStates() const { return states_; }

    // The preview is drawn this wide, or as wide as a narrower pane leaves it inside its padding.
    static constexpr double displayWidth = 1280, displayHeight = 720, previewWidth = 316;
    static constexpr int previewPadding = 12;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void readStates();
    QCoro::Task<> read(std::uint64_t run);

    UserDefaults& defaults_;
    Services services_;
    ModelStateTable states_;
    std::uint64_t statesRun_ = 0;
    CuelinePreview* preview_;
    QScrollArea* scroll_;
    std::map<AppearanceSectionID, CollapsibleSection*> sections_;
    ModelList* models_ = nullptr;
    ColourControls* colours_ = nullptr;
};

}  // namespace quillaro
