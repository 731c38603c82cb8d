#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace quillaro {

// The header row of a collapsible section: chevron, title, hover highlight.
class SectionHeader : public KitButton {
    Q_OBJECT
public:
    SectionHeader(const QString& title, std::function<void()> toggle, QWidget* parent = nullptr);
    void setTurn(double turn);  // 0 closed (pointing right) to 1 open (pointing down)
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}  // the owner's toggle decides

private:
    QString title_;
    double turn_ = 0;
};

// A titled section of a settings pane that its owner opens and closes: it keeps no open state of
// its own. The owner flips its state in `toggle` and calls setOpen, inside withMotion to animate
// the chevron and the content's fade together, or outside for at once.
class CollapsibleSection : public QWidget {
    Q_OBJECT
public:
    CollapsibleSection(const QString& title, bool isOpen, std::function<void()> toggle, QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    // The section's controls go here, 10 apart.
    QVBoxLayout* contentLayout() const { return contentLayout_; }
    SectionHeader* header() const { return header_; }
    QWidget* content() const { return content_; }

    static constexpr int headerHeight = 36;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showProgress(double reveal);

    QString title_;
    bool open_;
    SectionHeader* header_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    QGraphicsOpacityEffect* fade_;
    MotionValue turn_;
    MotionValue reveal_;
};

}  // namespace quillaro
