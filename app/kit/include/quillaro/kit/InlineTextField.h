#pragma once

#include <QLineEdit>

#include <functional>

namespace quillaro {

// The borderless field a row turns into while the user renames something in place. It takes
// the keyboard focus as it is shown and reports exactly one outcome: Return or losing the focus
// commits the text as typed, Escape cancels. The owner usually removes it in either callback.
class InlineTextField : public QLineEdit {
    Q_OBJECT
public:
    InlineTextField(const QString& text, std::function<void(const QString&)> onCommit, std::function<void()> onCancel,
                    QWidget* parent = nullptr);

    bool finished() const { return finished_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();
    void cancel();

    std::function<void(const QString&)> onCommit_;
    std::function<void()> onCancel_;
    bool finished_ = false;
};

}  // namespace quillaro
