#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quillaro {

class KitLabel;

// A section of a settings form in the grouped style: its header above a rounded box that holds
// the rows, a hairline between each two rows shown.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    KitLabel* header() const { return header_; }
    QWidget* box() const { return box_; }

private:
    KitLabel* header_;
    QWidget* box_;
    QVBoxLayout* rows_;
};

}  // namespace quillaro
