#pragma once

#include <QWidget>

#include <vector>

#include "quillaro/core/ScriptChapter.h"
#include "quillaro/core/TakeBar.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/takes/TakeActions.h"

class QMenu;

namespace quillaro {

class ClapControl;
class TakeBarButton;

// Starts a take of the whole script: the whole script followed, the cue display brought up on
// its own screen, the take started.
void recordWholeScript(const TakeActions& actions);
// The same for one chapter.
void recordChapter(const TakeActions& actions, int chapter);

// The chevron beside Record: a take of the whole script or of one chapter.
class TakeBarChapterMenu : public QWidget {
    Q_OBJECT
public:
    TakeBarChapterMenu(TakeActions actions, QWidget* parent = nullptr);
    void setChapters(std::vector<ScriptChapter> chapters);
    // "2. Opening": the chapter's own index counted from 1.
    static QString entryTitle(const ScriptChapter& chapter);
    // The menu as it opens now.
    QMenu* menu();
    TakeBarButton* button() const { return button_; }

private:
    TakeActions actions_;
    std::vector<ScriptChapter> chapters_;
    TakeBarButton* button_;
    QMenu* menu_;
};

// Shows or hides the cue display on its own screen, with the screen menu beside it; with no
// screen to show it on, the main part opens that menu instead.
class TakeBarCuelineButton : public QWidget {
    Q_OBJECT
public:
    TakeBarCuelineButton(TakeActions actions, TakeBarLayout::Density density, QWidget* parent = nullptr);

    void setDensity(TakeBarLayout::Density density);
    // Reads the display controller and the settings again.
    void refresh();
    // The main part toggles; else it opens the screen menu.
    bool toggles() const;
    QString help() const;
    TakeBarButton* mainPart() const { return main_; }
    TakeBarButton* chevron() const { return chevron_; }
    // The screen menu as it opens now.
    QMenu* screenMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void press();
    void popUp();

    TakeActions actions_;
    TakeBarLayout::Density density_;
    TakeBarButton* main_;
    TakeBarButton* chevron_;
    QMenu* menu_;
    MotionValue hover_;
};

// The take bar at rest: Record with its chapter menu, the ear while claps are listened for,
// Practice, and the cue display button.
class TakeBarRest : public QWidget {
    Q_OBJECT
public:
    TakeBarRest(TakeActions actions, ClapControl* claps, TakeBarLayout::Density density, QWidget* parent = nullptr);

    void setDensity(TakeBarLayout::Density density);
    TakeBarLayout::Density density() const { return density_; }
    void record();
    void practice();

    TakeBarButton* recordButton() const { return record_; }
    TakeBarButton* practiceButton() const { return practice_; }
    TakeBarChapterMenu* chapterMenu() const { return chapters_; }
    QWidget* ear() const { return ear_; }
    TakeBarCuelineButton* cuelineButton() const { return cueline_; }

private:
    void follow();

    TakeActions actions_;
    ClapControl* claps_;
    TakeBarLayout::Density density_;
    TakeBarButton* record_;
    TakeBarChapterMenu* chapters_;
    QWidget* ear_;
    TakeBarButton* practice_;
    TakeBarCuelineButton* cueline_;
};

}  // namespace quillaro
