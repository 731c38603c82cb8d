#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "quillaro/core/TakeBar.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/takes/TakeActions.h"
#include "quillaro/takes/TakeBarRules.h"

class QAction;

namespace quillaro {

class ClapControl;
class ConfettiBurst;
class FirstTakeCard;
class LibraryStore;
class Recorder;
class TakeAnnouncer;
class TakeBarCountdown;
class TakeBarLive;
class TakeBarRest;
class TakeNotice;

// The floating capsule at the bottom of the editor's page through which takes are recorded and
// practised: at rest, counting down and live, following the take controller and the session.
// Its window's Ctrl+R, Ctrl+Shift+R and Escape are bound once, here, and do what the bar's mode
// says. The host places it (placeIn) and tells it the room it has. Above the capsule, in the same
// parent, it shows how the last take ended, or the first-take card with confetti over the
// capsule.
class TakeBar : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        TakeActions actions;
        // The app's double-clap control; none for no ear.
        ClapControl* claps = nullptr;
        // The live reading has reached the end of the script.
        std::function<bool(bool live)> finished;
        // Escape while live stops the reading (the host shows the reading in the window).
        std::function<bool()> escapeStopsLive;
        // Its failure is the take notice's to show and dismiss; none for no notice.
        Recorder* recorder = nullptr;
        // The selected script's recordings, counted in the notice; none counts 0.
        LibraryStore* store = nullptr;
    };

    static constexpr int bottomPadding = 24;
    static constexpr int height = 56;
    // Room round the capsule for its shadow.
    static constexpr int shadowMargin = 24;
    // Between the message above and the capsule.
    static constexpr int messageSpacing = 12;

    explicit TakeBar(Inputs inputs, QWidget* parent = nullptr);
    ~TakeBar() override;

    // Binds the three keys in the bar's window.
    void installKeys(QWidget* window);
    // Lays the bar at the bottom centre of an area of its parent, `room` its width.
    void placeIn(const QRect& area);

    TakeBarMode mode() const;
    int stage() const { return TakeBarRules::stage(mode()); }
    TakeBarLayout layout() const { return TakeBarLayout::fitting(mode(), room_); }
    // The capsule in the bar's own coordinates.
    QRectF capsule() const;
    void press(TakeBarRules::Key key);

    TakeBarRest* rest() const;
    TakeBarCountdown* countdown() const;
    TakeBarLive* live() const;
    QAction* keyAction(TakeBarRules::Key key) const;
    TakeAnnouncer* announcer() const { return announcer_; }
    TakeNotice* notice() const;
    FirstTakeCard* firstTakeCard() const;
    ConfettiBurst* burst() const;
    // The recordings of the selected script.
    int takeCount() const;
    // A new stage is fading in over the old one.
    bool isChangingStage() const { return stageIn_.isRunning(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void rebuild(int stage);
    int contentWidth() const;
    // The capsule's width now: at rest never narrower than what it holds.
    double capsuleWidth() const;
    void relayout();
    void followStageChange(double in);
    void makeMessages();
    void followMessages();
    void placeMessages();

    Inputs in_;
    double room_ = 0;
    QRect area_;
    int shownStage_ = -1;
    QPointer<TakeBarRest> rest_;
    QPointer<TakeBarCountdown> countdown_;
    QPointer<TakeBarLive> live_;
    QWidget* content_ = nullptr;
    MotionValue width_;
    // The new stage coming in (0 to 1), and the old one's picture while it leaves.
    MotionValue stageIn_;
    QPixmap leaving_;
    QRectF leavingRect_;
    QAction* record_ = nullptr;
    QAction* top_ = nullptr;
    QAction* escape_ = nullptr;
    bool appeared_ = false;
    TakeAnnouncer* announcer_;
    QPointer<TakeNotice> notice_;
    QPointer<FirstTakeCard> card_;
    QPointer<ConfettiBurst> burst_;
    // The card coming in (1) and going (0).
    MotionValue cardIn_;
};

}  // namespace quillaro
