#pragma once

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

#include "quillaro/ai/AIViewRules.h"
#include "quillaro/ai/ScriptIntent.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/MotionValue.h"

class QGraphicsOpacityEffect;

namespace quillaro {

class AIStore;
class IntentSwitcher;
class KitLabel;
class LibraryStore;
class MissingKeyNotice;
class ProgressSpinner;
class PromptTextView;
class RevealBox;
class SuggestionChips;

// The round send button, a stop button while the store writes.
class PromptSendButton : public KitButton {
    Q_OBJECT
public:
    explicit PromptSendButton(std::function<void()> action, QWidget* parent = nullptr);
    void present(const AIViewRules::ComposerControls& controls);
    Symbol symbol() const { return symbol_; }
    bool strong() const { return strong_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_ = Symbol("arrow.up.circle.fill");
    bool strong_ = false;
};

// Where the user says what to write: the intent, the missing-key notice, the growing prompt
// field with its send button, the suggestions and the store's status. It keeps the prompt and
// the intent while it is on screen; sending hands the trimmed prompt, the open script's text and
// the effective intent to the store, and clears the prompt only once the store holds a draft.
class PromptComposer : public QWidget {
    Q_OBJECT
public:
    // `openSettings` opens the settings window, as the application's own command does.
    PromptComposer(AIStore& ai, LibraryStore& store, std::function<void()> openSettings, QWidget* parent = nullptr);

    const std::string& prompt() const { return prompt_; }
    ScriptIntent intent() const;
    bool hasScriptText() const;
    ScriptIntent effectiveIntent() const;
    AIViewRules::ComposerControls controls() const;
    // The send button's click, Return in the field and Ctrl+Return; it ends once the store has
    // begun the draft or refused.
    QCoro::Task<> send();
    // A suggestion picked: the whole prompt becomes its text; nothing is sent.
    void pick(const QString& suggestion);

    IntentSwitcher* switcher() const { return switcher_; }
    MissingKeyNotice* notice() const { return notice_; }
    RevealBox* noticeBox() const { return noticeBox_; }
    QWidget* promptBox() const { return box_; }
    PromptTextView* field() const { return field_; }
    KitLabel* placeholder() const { return placeholder_; }
    PromptSendButton* sendButton() const { return send_; }
    SuggestionChips* chips() const { return chips_; }
    RevealBox* statusBox() const { return statusBox_; }
    KitLabel* statusText() const { return status_; }
    ProgressSpinner* statusSpinner() const { return spinner_; }
    double boxOpacity() const { return boxOpacity_.value(); }

    static constexpr double minFieldHeight = 44;
    static constexpr double maxFieldHeight = 160;

private:
    void refresh();
    void showStatus(bool animated);

    AIStore& ai_;
    LibraryStore& store_;
    std::string prompt_;
    bool canGenerate_ = false;

    IntentSwitcher* switcher_;
    MissingKeyNotice* notice_;
    RevealBox* noticeBox_;
    QWidget* box_;
    QGraphicsOpacityEffect* boxFade_;
    MotionValue boxOpacity_;
    PromptTextView* field_;
    KitLabel* placeholder_;
    PromptSendButton* send_;
    SuggestionChips* chips_;
    RevealBox* statusBox_;
    KitLabel* status_;
    ProgressSpinner* spinner_;
};

}  // namespace quillaro
