/*
 * Draws a settings window with a row of symbol buttons over a stack of pages, sized to the page on
 * view. A click goes through select, which sets the buttons, the title and the page and then
 * refits the window. Buttons and pages are added in step, so one index serves both.
 */
#include "quillaro/shell/SettingsWindow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/WindowChrome.h"

namespace quillaro {

namespace {

constexpr int symbolPixels = 22;
constexpr double titleSize = 11;

}  // namespace

SettingsTabButton::SettingsTabButton(const QString& title, Symbol symbol, QWidget* parent)
    : KitButton({}, parent), symbol_(symbol) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setFont(KitFonts::system(titleSize));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsTabButton::sizeHint() const {
    // Narrow enough that all eight tabs fit over the 460-point form.
    return {std::max(50, KitPaint::textWidth(font(), text()) + 10), symbolPixels + 4 + QFontMetrics(font()).height() + 12};
}

void SettingsTabButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A checked tab is filled whole and hovering gives at most half: hover motion at 0.5 makes
    // 0.25.
    const double fill = isChecked() ? 1.0 : 0.5 * hoverMotion().value();
    if (fill > 0) KitPaint::roundedFill(p, rect(), 6, KitPaint::faded(AppPalette::fill.resolved(), fill));
    const QColor tint = isChecked() ? AppPalette::accent.resolved() : AppPalette::secondary.resolved();
    IconTable::paint(p, QRectF(0, 6, width(), symbolPixels), symbol_, symbolPixels, tint);
    p.setFont(font());
    p.setPen(tint);
    p.drawText(QRectF(0, 6 + symbolPixels + 4, width(), QFontMetrics(font()).height()), Qt::AlignCenter, text());
}

// Only the current page counts, so a short tab does not inherit the height of a long one.
QSize SettingsPages::sizeHint() const {
    const QWidget* page = currentWidget();
    return page ? page->sizeHint().expandedTo(page->minimumSize()) : QStackedWidget::sizeHint();
}

QSize SettingsPages::minimumSizeHint() const { return sizeHint(); }

// Each tab's form is fixed to its height already; the stack would take the tallest one's.
bool SettingsPages::hasHeightForWidth() const { return false; }

SettingsWindow::SettingsWindow(std::vector<SettingsTab> tabs, QWidget* parent)
    : QWidget(parent), pages_(new SettingsPages) {
    setObjectName(QStringLiteral("settings"));
    // The stack would otherwise hold itself at its tallest page.
    pages_->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    new WindowChrome(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding / 2, padding, padding);
    column->setSpacing(padding / 2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    bar->addStretch();
    for (SettingsTab& tab : tabs) {
        auto* button = new SettingsTabButton(tab.title, tab.symbol);
        // Taken before the push, so it is the place this button is about to have; the lambda
        // copies it.
        const int index = int(buttons_.size());
        connect(button, &QAbstractButton::clicked, this, [this, index] { select(index); });
        buttons_.push_back(button);
        bar->addWidget(button);
        pages_->addWidget(tab.make());
    }
    bar->addStretch();
    column->addLayout(bar);
    column->addWidget(pages_, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The window cannot be resized by hand and follows the column's size hint, which is how a page
    // change resizes it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // Closed from the keyboard as desktop settings windows are.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    }
    // The first page added is already current, so this emits no currentChanged, but it still
    // checks the button and sets the title.
    select(0);
}

int SettingsWindow::indexOf(const QString& title) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->text() == title) return int(i);
    }
    // select ignores -1, so an unknown title can be passed on to it without harm.
    return -1;
}

void SettingsWindow::select(int index) {
    if (index < 0 || index >= count()) return;
    // The buttons are checkable and a click on the checked one unchecks it; setting all of them
    // again puts that right.
    for (int i = 0; i < count(); ++i) tabButton(i)->setChecked(i == index);
    setWindowTitle(tabButton(index)->text());
    // Compared before the stack moves, as afterwards the two would be equal.
    const bool changed = index != pages_->currentIndex();
    pages_->setCurrentIndex(index);
    fitToPage();
    if (changed) emit currentChanged(index);
}

void SettingsWindow::fitToPage() {
    // Marks the old size hint as stale, then has the layout apply the new one now and not at the
    // next event loop pass.
    pages_->updateGeometry();
    layout()->activate();
}

}  // namespace quillaro
