#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "quillaro/editor/EditorRules.h"
#include "quillaro/editor/ScriptTextView.h"

namespace quillaro {

class CuelineSession;
class EditorChapterRail;
class KitLabel;
class MotionValue;
class PageChapters;
class ProgressLine;

// The status line above the title: word count and reading time, the speech model's state with
// its download bar, and the library's last failure in red.
class PageStatus : public QWidget {
    Q_OBJECT

public:
    PageStatus(CuelineSession& session, QWidget* parent = nullptr);
    // None shows no count (while the shown text's count is not known yet).
    void setWords(std::optional<int> words);
    void setFailure(const std::optional<std::string>& failure);
    QString text() const;
    ProgressLine* bar() const { return bar_; }

private:
    void follow();
    void placeDots();

    CuelineSession& session_;
    KitLabel* summary_;
    KitLabel* modelDot_;
    KitLabel* model_;
    ProgressLine* bar_;
    KitLabel* failureDot_;
    KitLabel* failure_;
};

// The open script's page: the status line and title over the page text.
class ScriptPage : public QWidget {
    Q_OBJECT

public:
    ScriptPage(CuelineSession& session, ScriptTextView::Values values, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setValues(ScriptTextView::Values values);
    PageStatus* status() const { return status_; }
    ScriptTextView* text() const { return text_; }
    KitLabel* title() const { return title_; }
    PageChapters* chapters() const { return chapters_; }
    // Where the chapter rail is, and the rail while it shows.
    EditorRules::RailPlacement railPlacement() const { return placement_; }
    EditorChapterRail* rail() const { return rail_; }
    // The picture of the rail that last left, while it moves out.
    QWidget* leavingRail() const { return leavingRail_; }

    // The rail's room: its column and its insets on either side.
    static constexpr int railLeading = 20, railTrailing = 32;
    // How far the rail moves in from as it comes on screen, and out to as it leaves.
    static constexpr int railEntryOffset = 16;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRail();
    // Where the rail stands as it comes in: moved in from the leading edge and faded in.
    void showRailEntry(double shown);
    void letRailLeave();

    PageChapters* chapters_;
    EditorRules::RailPlacement placement_ = EditorRules::RailPlacement::hidden;
    EditorChapterRail* rail_ = nullptr;
    QPointer<QWidget> leavingRail_;
    MotionValue* railEntry_;
    QWidget* beside_;
    PageStatus* status_;
    KitLabel* title_;
    QWidget* header_;
    ScriptTextView* text_;
};

// In place of the page when no script is open.
class EmptyPage : public QWidget {
    Q_OBJECT

public:
    explicit EmptyPage(QWidget* parent = nullptr);
    void setHasScripts(bool hasScripts);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasScripts_ = false;
};

}  // namespace quillaro
