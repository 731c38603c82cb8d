#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quillaro {

class KitLabel;

// A section of a settings form in the grouped style: its header (none when empty) above a
// rounded box that holds the rows, a hairline between each two rows shown, and an optional
// footer of wrapping caption text under the box.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    // Takes the row out at once and frees it once the events in hand are done, so a button of
    // the row may remove it while it is being clicked.
    void removeRow(QWidget* row);
    void setFooter(const QString& footer);
    KitLabel* header() const { return header_; }
    KitLabel* footer() const { return footer_; }
    QWidget* box() const { return box_; }

private:
    KitLabel* header_;
    QWidget* box_;
    QVBoxLayout* rows_;
    KitLabel* footer_ = nullptr;
};

}  // namespace quillaro
