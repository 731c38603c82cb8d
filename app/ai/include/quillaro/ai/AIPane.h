#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "quillaro/ai/AIViewRules.h"
#include "quillaro/ai/DraftReviewView.h"
#include "quillaro/ai/PromptComposer.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class AIStore;
class LibraryStore;
class PaneHeader;
class PaneHeaderButton;

// The AI side pane: its header over the composer while the store holds no draft, and the draft
// review while it holds one (from the moment writing starts). The store alone decides; the pane
// keeps nothing, so hiding and showing it again brings the same draft back. A switch slides the
// review in from the right and the composer from the left, fading, with the spring.
class AIPane : public QWidget {
    Q_OBJECT
public:
    // `onClose` hides the pane (the host's); `openSettings` opens the settings window.
    AIPane(AIStore& ai, LibraryStore& store, std::function<void()> onClose, std::function<void()> openSettings,
           QWidget* parent = nullptr);

    AIViewRules::PaneContent content() const { return content_; }
    // The content on screen (the other one is gone, or leaving).
    PromptComposer* composer() const;
    DraftReviewView* review() const;
    PaneHeader* header() const { return header_; }
    PaneHeaderButton* closeButton() const { return close_; }
    bool switching() const { return swap_.isRunning(); }
    QWidget* area() const { return area_; }

    static constexpr double slide = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(bool animated);
    void place();
    // The area is laid out by hand: it asks for the height its contents need at its width.
    void holdRoom();

    AIStore& ai_;
    LibraryStore& store_;
    std::function<void()> openSettings_;
    AIViewRules::PaneContent content_;
    PaneHeader* header_;
    PaneHeaderButton* close_;
    QWidget* area_;
    QPointer<QWidget> shown_;  // the composer or the review
    QPointer<QWidget> leaving_;
    MotionValue swap_;  // 0 as the new content starts coming in, 1 once it is in place
};

}  // namespace quillaro
