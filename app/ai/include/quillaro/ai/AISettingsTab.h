#pragma once

#include "quillaro/ai/AIViewRules.h"
#include "quillaro/kit/SettingsForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quillaro {

class AIStore;
class FormSection;
class KitLabel;
class ProgressSpinner;
class SymbolView;

// The settings window's AI tab: the OpenAI key (typed masked, stored in the keyring or removed),
// the chat model (picked from the refreshed list, or typed while there is none) and the store's
// latest status. Every change is one call on the store; showing the tab reads and sends nothing.
class AISettingsTab : public SettingsForm {
    Q_OBJECT
public:
    explicit AISettingsTab(AIStore& ai, QWidget* parent = nullptr);

    AIViewRules::KeyControls keyControls() const;
    AIViewRules::ModelControls modelControls() const;

    QLineEdit* keyField() const { return key_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* removeButton() const { return remove_; }
    QWidget* storedMark() const { return stored_; }
    QComboBox* picker() const { return picker_; }
    QLineEdit* modelField() const { return modelField_; }
    QPushButton* refreshButton() const { return refresh_; }
    ProgressSpinner* rowSpinner() const { return rowSpinner_; }
    FormSection* statusSection() const { return statusSection_; }
    KitLabel* statusText() const { return status_; }
    ProgressSpinner* statusSpinner() const { return statusSpinner_; }

private:
    void refresh();

    AIStore& ai_;
    QLineEdit* key_;
    QPushButton* save_;
    QPushButton* remove_;
    QWidget* stored_;
    QComboBox* picker_;
    QLineEdit* modelField_;
    QPushButton* refresh_;
    ProgressSpinner* rowSpinner_;
    FormSection* statusSection_;
    KitLabel* status_;
    ProgressSpinner* statusSpinner_;
};

}  // namespace quillaro
