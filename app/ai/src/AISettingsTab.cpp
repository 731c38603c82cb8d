/*
 * A settings form with three sections: the API key, the model and the store's status. The store
 * holds the state and the tab only mirrors it: edits and clicks go straight to the store, and its
 * change signals lead back to refresh(), which sets the widgets from the store's values. The input
 * signals used fire for user actions only, so what refresh() writes does not return to the store
 * as an edit.
 */
#include "quillaro/ai/AISettingsTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "quillaro/ai/AIStore.h"
#include "quillaro/ai/AIViewTexts.h"
#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/SymbolView.h"

namespace quillaro {

namespace {

// Puts the left widgets at the start and the right one, which may be null, at the far end, with
// the stretch between them. The row comes back without a parent, so the caller must place it.
QWidget* rowOf(std::initializer_list<QWidget*> left, QWidget* right) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    for (QWidget* w : left) line->addWidget(w, 0, Qt::AlignVCenter);
    line->addStretch(1);
    if (right) line->addWidget(right, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

AISettingsTab::AISettingsTab(AIStore& ai, QWidget* parent)
    : SettingsForm(parent),
      ai_(ai),
      key_(new QLineEdit),
      save_(new QPushButton(AIViewTexts::saveKey)),
      remove_(new QPushButton(AIViewTexts::removeKey)),
      stored_(new QWidget),
      picker_(new QComboBox),
      modelField_(new QLineEdit),
      refresh_(new QPushButton(AIViewTexts::refresh)),
      rowSpinner_(new ProgressSpinner),
      statusSection_(new FormSection({})),
      status_(new KitLabel({}, KitFonts::system(KitFonts::calloutSize), AppPalette::secondary, KitLabel::Lines::wrap)),
      statusSpinner_(new ProgressSpinner) {
    // Password mode masks only what is displayed; text() still gives the real characters, which
    // the comparison in refresh() relies on.
    key_->setEchoMode(QLineEdit::Password);
    key_->setPlaceholderText(AIViewTexts::keyPlaceholder);
    save_->setToolTip(AIViewTexts::saveKeyHelp);
    remove_->setToolTip(AIViewTexts::removeKeyHelp);
    auto* storedLine = new QHBoxLayout(stored_);
    storedLine->setContentsMargins(0, 0, 0, 0);
    storedLine->setSpacing(4);
    storedLine->addWidget(new SymbolView(Symbol("checkmark.circle.fill"), AppPalette::green, 14));
    storedLine->addWidget(new KitLabel(AIViewTexts::stored, KitFonts::system(13), AppPalette::both(AppPalette::green)));
    stored_->setToolTip(AIViewTexts::storedHelp);

    auto* keys = new FormSection(AIViewTexts::keySection);
    keys->addRow(key_);
    keys->addRow(rowOf({save_, remove_}, stored_));
    keys->addRow(new FormCaption(AIViewTexts::keyNote));
    addSection(keys);

    modelField_->setPlaceholderText(AIViewTexts::modelId);
    refresh_->setToolTip(AIViewTexts::refreshHelp);
    picker_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    modelField_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* models = new FormSection(AIViewTexts::modelSection);
    auto* modelRow = new QWidget;
    auto* modelLine = new QHBoxLayout(modelRow);
    modelLine->setContentsMargins(0, 0, 0, 0);
    modelLine->setSpacing(8);
    // The picker and the text field share this place: refresh() shows exactly one of them, and
    // with the same stretch either fills the width.
    modelLine->addWidget(picker_, 1);
    modelLine->addWidget(modelField_, 1);
    modelLine->addWidget(refresh_);
    modelLine->addWidget(rowSpinner_);
    models->addRow(modelRow);
    models->addRow(new FormCaption(AIViewTexts::modelNote));
    addSection(models);

    auto* statusRow = new QWidget;
    auto* statusLine = new QHBoxLayout(statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(6);
    statusLine->addWidget(statusSpinner_, 0, Qt::AlignVCenter);
    statusLine->addWidget(status_, 1);  // no alignment: it takes the height its lines need
    statusSection_->addRow(statusRow);
    addSection(statusSection_);

    // textEdited, unlike textChanged, stays silent on setText(), so refresh() can fill the field
    // without writing back to the store.
    connect(key_, &QLineEdit::textEdited, this, [this](const QString& text) { ai_.setDraftKey(text.toStdString()); });
    connect(save_, &QPushButton::clicked, this, [this] { ai_.saveKey(); });
    connect(remove_, &QPushButton::clicked, this, [this] { ai_.removeKey(); });
    // activated fires only when the user chooses an entry. With currentIndexChanged, refilling the
    // list in refresh() would select its first entry and store that as the model.
    connect(picker_, &QComboBox::activated, this, [this](int index) { ai_.setModel(picker_->itemText(index).toStdString()); });
    connect(modelField_, &QLineEdit::textEdited, this, [this](const QString& text) { ai_.setModel(text.toStdString()); });
    // Not kept: the store's own continuation looks after itself, and nothing here runs after it.
    connect(refresh_, &QPushButton::clicked, this, [this] { ai_.refreshModels(); });
    // Each of these signals runs the whole refresh(), which can be repeated freely because it
    // reads everything from the store again.
    for (auto changed : {&AIStore::draftKeyChanged, &AIStore::hasKeyChanged, &AIStore::modelsChanged, &AIStore::modelChanged,
                         &AIStore::isWorkingChanged, &AIStore::statusChanged}) {
        connect(&ai_, changed, this, [this] { refresh(); });
    }
    refresh();
}

AIViewRules::KeyControls AISettingsTab::keyControls() const {
    return AIViewRules::keyControls(ai_.draftKey(), ai_.hasKey());
}

// The last argument tells whether the store has any models to list.
AIViewRules::ModelControls AISettingsTab::modelControls() const {
    return AIViewRules::modelControls(ai_.hasKey(), ai_.isWorking(), !ai_.models().empty());
}

// Brings every changing widget in line with the store, whichever signal called it.
void AISettingsTab::refresh() {
    const QString draftKey = QString::fromStdString(ai_.draftKey());
    // setText() moves the caret to the end, so it is skipped while the text already matches;
    // otherwise typing in the middle of the key would throw the caret out at each letter.
    if (key_->text() != draftKey) key_->setText(draftKey);
    const auto keys = keyControls();
    save_->setEnabled(keys.canSave);
    remove_->setEnabled(keys.canRemove);
    stored_->setVisible(keys.showsStored);

    const auto models = modelControls();
    const QString model = QString::fromStdString(ai_.model());
    QStringList ids;
    for (const auto& id : ai_.models()) ids << QString::fromStdString(id);
    QStringList listed;
    for (int i = 0; i < picker_->count(); ++i) listed << picker_->itemText(i);
    // The picker is refilled only when the ids or their order differ from what it lists.
    if (listed != ids) {
        picker_->clear();
        picker_->addItems(ids);
    }
    // A model that is not listed gives -1, which leaves the picker without a selection while the
    // store keeps its value. With the ids "a" and "b", model "b" gives 1 and model "c" gives -1.
    picker_->setCurrentIndex(int(ids.indexOf(model)));
    if (modelField_->text() != model) modelField_->setText(model);
    picker_->setVisible(models.picker);
    modelField_->setVisible(!models.picker);
    refresh_->setEnabled(models.canRefresh);
    rowSpinner_->setActive(models.rowSpinner);  // fades in and out in its place

    const auto& status = ai_.status();
    // Without a status the whole section goes, its spinner included, even while the store is
    // working.
    statusSection_->setVisible(status.has_value());
    status_->setText(QString::fromStdString(status.value_or(std::string())));
    // Unlike the row's spinner, this one is hidden when idle, so the layout gives its room to the
    // text.
    statusSpinner_->setVisible(ai_.isWorking());
    statusSpinner_->setActive(ai_.isWorking());
}

}  // namespace quillaro
