#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "quillaro/ai/ScriptIntent.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class SuggestionChips;

// One ready-made prompt on a capsule; filled under the pointer while it can be clicked.
class SuggestionChip : public KitButton {
    Q_OBJECT
public:
    SuggestionChip(const QString& title, int position, SuggestionChips& flow, std::function<void()> action);

    QString title() const { return text(); }
    QSize sizeHint() const override;
    // Hover shows only while the chip can be clicked.
    bool showsHover() const { return isEnabled() && hovering(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int position_;
    SuggestionChips& flow_;
};

// The suggestions of an intent as a wrapping row of chips. A new intent replaces every chip: the
// old ones fade out together where they stood, the new ones come in fading and rising from 4
// points below, 0.04 s apart, each with its own 0.25 s ease-out whatever Reduce Motion says.
class SuggestionChips : public QWidget {
    Q_OBJECT
public:
    explicit SuggestionChips(std::function<void(const QString&)> pick, QWidget* parent = nullptr);

    ScriptIntent intent() const { return intent_; }
    void setIntent(ScriptIntent intent);
    const std::vector<SuggestionChip*>& chips() const { return chips_; }

    // Where chip i stands in its entrance: its opacity and how far below its place.
    struct Entrance {
        double opacity = 1;
        double offsetY = 0;
    };
    Entrance entrance(int position) const;
    bool entering() const { return clock_.isRunning(); }
    // The chips of the intent before, while they fade out.
    const std::vector<SuggestionChip*>& leaving() const { return leaving_; }
    double leavingOpacity() const { return leave_.value(); }

    static constexpr double stagger = 0.04;
    static constexpr double rise = 4;

private:
    void build();

    std::function<void(const QString&)> pick_;
    ScriptIntent intent_ = ScriptIntent::write;
    std::vector<SuggestionChip*> chips_;
    std::vector<SuggestionChip*> leaving_;
    MotionValue clock_;
    MotionValue leave_;
    double length_ = 0;  // seconds of the running entrance
};

}  // namespace quillaro
