/*
 * Stacks settings sections and lines in a column of fixed width whose height is kept equal to what
 * its rows need. Adding a line, or a layout request from a row that changed, leads to fitHeight,
 * which measures the column and fixes the widget's height. The row types below supply the usual
 * contents: a title beside a control, and a switch with a caption under it.
 */
#include "quillaro/kit/SettingsForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/OverlayRow.h"

namespace quillaro {

namespace {

constexpr int formMargin = 20;
constexpr int sectionSpacing = 18;

}  // namespace

SettingsForm::SettingsForm(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(formMargin, formMargin, formMargin, formMargin);
    column_->setSpacing(sectionSpacing);
    setFixedWidth(formWidth);
    fitHeight();
}

void SettingsForm::addSection(FormSection* section) { addLine(section); }

void SettingsForm::addLine(QWidget* line) {
    column_->addWidget(line);
    fitHeight();
}

// The minimum height is the one fitHeight fixed last, so the hint agrees with the real size.
QSize SettingsForm::sizeHint() const { return {formWidth, minimumHeight()}; }

bool SettingsForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A row shown, hidden or rewrapped asks for a new layout: the height follows it.
    if (event->type() == QEvent::LayoutRequest) fitHeight();
    return handled;
}

void SettingsForm::fitHeight() {
    // Brings the layout up to date first, so that the height measured next counts the rows just
    // added, hidden or rewrapped.
    column_->activate();
    const int height = column_->hasHeightForWidth() ? column_->totalHeightForWidth(formWidth)
                                                    : column_->totalSizeHint().height();
    // Fixing the height can itself cause another layout request. Doing it only when the number
    // differs lets that exchange come to rest.
    if (height != minimumHeight() || height != maximumHeight()) setFixedHeight(height);
}

FormCaption::FormCaption(const QString& text, DynamicColour colour, QWidget* parent)
    : KitLabel(text, KitFonts::system(KitFonts::captionSize), colour, Lines::wrap, parent) {}

// Turns the fixed colour into a palette one and hands over to the other constructor.
FormCaption::FormCaption(const QString& text, FixedColour colour, QWidget* parent)
    : FormCaption(text, AppPalette::both(colour), parent) {}

LabeledRow::LabeledRow(const QString& title, QWidget* content, const QString& caption, QWidget* parent)
    : QWidget(parent), title_(new KitLabel(title, KitFonts::system(13), AppPalette::ink)), content_(content) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* label = new QVBoxLayout;
    label->setSpacing(2);
    label->addWidget(title_);
    if (!caption.isEmpty()) {
        caption_ = new FormCaption(caption);
        label->addWidget(caption_);
    }
    // Content that expands (a path that gives way, a stack with a spacer) takes the room left;
    // other content keeps its size at the trailing edge.
    const bool expands = content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    if (title.isEmpty()) {
        title_->hide();
    } else {
        // The stretch goes to either the label or the content. Beside a control of fixed size the
        // label takes the spare width, which keeps the control at the trailing edge.
        row->addLayout(label, expands ? 0 : 1);
    }
    if (expands) {
        row->addWidget(content, 1);
    } else {
        row->addWidget(content, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
    // Rows with small content still get 28, while taller content or a caption can make them grow.
    setMinimumHeight(28);
}

FormSwitch::FormSwitch(const QString& title, const QString& caption, bool isOn, std::function<void(bool)> setOn,
                       std::optional<QString> help, QWidget* parent)
    : QWidget(parent), row_(new SwitchRow(title, isOn, std::move(setOn), std::move(help))), caption_(new FormCaption(caption)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(row_);
    column->addWidget(caption_);
}

}  // namespace quillaro
