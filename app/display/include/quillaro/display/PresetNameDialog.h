#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace quillaro {

// The small dialog that names a set of colours: a title, an optional message, one text field
// with its placeholder, the confirming button and Cancel. Either button closes it.
class PresetNameDialog : public QDialog {
    Q_OBJECT
public:
    // "Name these colours", its message, the "Studio warm" placeholder and "Save".
    static PresetNameDialog* naming(QWidget* parent);
    // "Rename" without a message, the "Name" placeholder, the preset's name and "Rename".
    static PresetNameDialog* renaming(const QString& name, QWidget* parent);

    QString name() const;
    QLineEdit* field() const { return field_; }
    QPushButton* confirm() const { return confirm_; }
    QPushButton* cancel() const { return cancel_; }

private:
    PresetNameDialog(const QString& title, std::optional<QString> message, const QString& placeholder,
                     const QString& text, const QString& confirm, QWidget* parent);

    QLineEdit* field_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};

}  // namespace quillaro
