#pragma once

#include <QKeySequence>
#include <QWidget>

#include <optional>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitButton.h"

class QHBoxLayout;

namespace quillaro {

class KitLabel;

// The opening line of a side pane: an optional icon, a one-line title with an optional subtitle,
// and trailing controls at the right edge; at least 44 high, no background of its own.
class PaneHeader : public QWidget {
    Q_OBJECT
public:
    struct Icon {
        Symbol symbol;
        DynamicColour colour;
    };
    PaneHeader(const QString& title, std::optional<QString> subtitle = std::nullopt, std::optional<Icon> icon = std::nullopt,
               std::optional<QString> help = std::nullopt, QWidget* parent = nullptr);

    // Header buttons and other trailing controls, left to right.
    void addTrailing(QWidget* control);
    KitLabel* title() const { return title_; }
    KitLabel* subtitle() const { return subtitle_; }
    QWidget* icon() const { return icon_; }

    static constexpr int minimumHeight = 44;

private:
    KitLabel* title_;
    KitLabel* subtitle_ = nullptr;
    QWidget* icon_ = nullptr;
    QHBoxLayout* trailing_;
};

// A quiet square icon button of a pane header (a close button, "Open in its own window").
class PaneHeaderButton : public KitButton {
    Q_OBJECT
public:
    PaneHeaderButton(Symbol symbol, const QString& help, std::function<void()> action = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
};

// A small raised text button with an optional shortcut hint ("Save" with "Ctrl+S").
class PaneHeaderRaisedButton : public KitButton {
    Q_OBJECT
public:
    PaneHeaderRaisedButton(const QString& title, std::optional<QKeySequence> shortcut, const QString& help,
                           std::function<void()> action = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The shortcut hint as shown, or empty.
    QString shortcutHint() const { return shortcut_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shortcut_;
};

// One labelled setting in a pane: the label in the secondary colour and its control, stacked
// (label above a control of the row's width) or inline (label left, control right).
class PaneRow : public QWidget {
    Q_OBJECT
public:
    enum class Layout { stacked, inline_ };
    PaneRow(const QString& label, Layout layout, QWidget* content, QWidget* parent = nullptr);
    KitLabel* label() const { return label_; }

private:
    KitLabel* label_;
};

}  // namespace quillaro
