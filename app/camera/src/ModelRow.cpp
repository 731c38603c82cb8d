/*
 * Draws one speech model as a choice mark, its title and detail, and either an installed symbol or
 * a button. ModelRowLook::of decides the texts and the control, and display puts them on the
 * widgets. The row keeps no record of being chosen or installed: a click only calls select_ or
 * download_, and the look changes when the owner calls display again. The owner must also call
 * display once after construction, since the button has no text until then.
 */
#include "quillaro/camera/ModelRow.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SymbolView.h"

namespace quillaro {

// Any state that is neither Installed nor Partial falls through to download. Being busy changes
// only whether the button is enabled: a partial model during a load still reads as resume, but
// can't be pressed.
ModelRowLook ModelRowLook::of(SpeechModel model, const ModelInstallState& state, bool isSelected, bool isBusy) {
    const QString markHelp = isSelected ? CameraTexts::inUse : CameraTexts::useThis;
    if (std::holds_alternative<ModelInstallState::Installed>(state.value)) {
        return {Control::installed, {}, CameraTexts::installedHelp, markHelp, false};
    }
    if (std::holds_alternative<ModelInstallState::Partial>(state.value)) {
        return {Control::resume, CameraTexts::resume, CameraTexts::resumeHelp(model), markHelp, !isBusy};
    }
    return {Control::download, CameraTexts::download, CameraTexts::downloadHelp(model), markHelp, !isBusy};
}

ModelRow::ModelRow(SpeechModel model, std::function<void()> select, std::function<QCoro::Task<>()> download,
                   QWidget* parent)
    : QWidget(parent),
      model_(model),
      select_(std::move(select)),
      download_(std::move(download)),
      mark_(new SymbolView(Symbol("circle"), AppPalette::secondary, 16)),
      installed_(new SymbolView(Symbol("checkmark.circle.fill"), AppPalette::green, 16)),
      button_(new QPushButton) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(new KitLabel(QString::fromStdString(title(model)), KitFonts::system(13), AppPalette::ink));
    words->addWidget(new KitLabel(QString::fromStdString(detail(model)), KitFonts::system(KitFonts::captionSize),
                                  AppPalette::secondary, KitLabel::Lines::wrap));
    row->addLayout(words, 1);
    // These texts never change, so display only has to show or hide the symbol.
    installed_->setHelp(CameraTexts::installedHelp);
    installed_->setAccessibleName(CameraTexts::installed);
    row->addWidget(installed_, 0, Qt::AlignVCenter);
    button_->setFont(KitFonts::system(11));
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    column->addLayout(row);
    connect(button_, &QPushButton::clicked, this, [this] {
        // The returned task is dropped on purpose of brevity: a QCoro task starts at once and runs
        // on without its handle.
        if (download_) download_();
    });
}

void ModelRow::display(const ModelInstallState& state, bool isSelected, bool isBusy) {
    const ModelRowLook look = ModelRowLook::of(model_, state, isSelected, isBusy);
    if (isSelected) {
        mark_->setSymbol(Symbol("largecircle.fill.circle"), AppPalette::accent);
    } else {
        mark_->setSymbol(Symbol("circle"), AppPalette::secondary);
    }
    mark_->setHelp(look.markHelp);
    const bool installed = look.control == ModelRowLook::Control::installed;
    installed_->setVisible(installed);
    button_->setVisible(!installed);
    button_->setText(look.button);
    // An installed model's help sits on the installed symbol instead, as the button is hidden.
    button_->setToolTip(installed ? QString() : look.help);
    button_->setEnabled(look.buttonEnabled);
}

// A click on the row's empty space, its words or its mark chooses the model; the button takes
// its own clicks.
void ModelRow::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes Qt send the matching release to this row. Left to the default
    // handling, the press would pass on to the parent.
    if (event->button() == Qt::LeftButton) event->accept();
}

void ModelRow::mouseReleaseEvent(QMouseEvent* event) {
    // A press can be called off by dragging away: in a row 300 wide, a release at x = 310 lies
    // outside rect() and chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && select_) select_();
}

}  // namespace quillaro
