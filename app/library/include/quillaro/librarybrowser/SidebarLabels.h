#pragma once

#include <QWidget>

#include "quillaro/kit/MotionValue.h"

namespace quillaro {

class LibraryStore;
class SidebarState;

// A section title of the sidebar: 12-point semibold in the faint colour, slightly tracked.
class SidebarSectionLabel : public QWidget {
    Q_OBJECT
public:
    SidebarSectionLabel(const QString& title, int extraTop = 0, QWidget* parent = nullptr);
    QString title() const { return title_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The rectangle the highlight fills: all of it but the extra space on top.
    QRect plate() const;

private:
    QString title_;
    int extraTop_;
};

// "Scripts" over the outline: a drop target that moves an item to the top level, highlighted
// while the top level is the target.
class ScriptsHeader : public SidebarSectionLabel {
    Q_OBJECT
public:
    ScriptsHeader(LibraryStore& store, SidebarState& state, QWidget* parent = nullptr);
    double highlight() const { return highlight_.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    LibraryStore& store_;
    SidebarState& state_;
    MotionValue highlight_;
};

}  // namespace quillaro
