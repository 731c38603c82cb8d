#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quillaro {

class CuelineCanvas;
class CuelineSession;
class CuelineSettings;
class TakeStatus;
class Timeline;

// Reading inside the editor window: a full navigable cue canvas with a short hint, the pill that
// says the end of the script is reached, the camera self-view card while a camera take records,
// and Esc bound to the stop action. It holds the keyboard while it shows, so that nothing typed
// reaches the page hidden under it.
class ReadingStage : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Bound to Esc in the window; empty for no binding.
        std::function<void()> stop;
        // The self-view's hide button.
        std::function<void()> hidePreview;
    };

    ReadingStage(CuelineSession& session, CuelineSettings& settings, TakeStatus& take, std::shared_ptr<Timeline> timeline,
                 Actions actions, QWidget* parent = nullptr);

    void setShowsSelfView(bool shows);
    bool showsSelfView() const;
    // The cursor is on the first token of the script's last word.
    bool endReached() const;

    CuelineCanvas* canvas() const { return canvas_; }
    QWidget* selfView() const { return selfView_; }
    QWidget* endLine() const { return endLine_; }
    QLabel* hint() const { return hint_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void place();

    CuelineSession& session_;
    TakeStatus& take_;
    CuelineCanvas* canvas_;
    QLabel* hint_;
    QWidget* endLine_;
    QLabel* endText_;
    QWidget* selfView_;
};

}  // namespace quillaro
