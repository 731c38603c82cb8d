#pragma once

#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitButton.h"

namespace quillaro {

// One tab of the settings window: its title and symbol in the tab bar, and its page.
struct SettingsTab {
    QString title;
    Symbol symbol;
    std::function<QWidget*()> make;
};

// A tab of the bar: its symbol above its title, filled and in the accent colour while selected.
class SettingsTabButton : public KitButton {
    Q_OBJECT
public:
    SettingsTabButton(const QString& title, Symbol symbol, QWidget* parent = nullptr);
    Symbol symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    Symbol symbol_;
};

// The pages of the tabs, as large as the selected one: the window follows its height.
class SettingsPages : public QStackedWidget {
    Q_OBJECT
public:
    using QStackedWidget::QStackedWidget;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
};

// The settings window: the tab bar over the selected tab's page, padded all round, as large as
// that page. It opens on the first tab and keeps its selection while it is open.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 20;

    explicit SettingsWindow(std::vector<SettingsTab> tabs, QWidget* parent = nullptr);

    int count() const { return int(buttons_.size()); }
    int currentIndex() const { return pages_->currentIndex(); }
    void select(int index);
    SettingsTabButton* tabButton(int index) const { return buttons_.at(std::size_t(index)); }
    QWidget* page(int index) const { return pages_->widget(index); }
    // The index of the tab with that title, or -1.
    int indexOf(const QString& title) const;

signals:
    void currentChanged(int index);

private:
    void fitToPage();

    std::vector<SettingsTabButton*> buttons_;
    SettingsPages* pages_;
};

}  // namespace quillaro
