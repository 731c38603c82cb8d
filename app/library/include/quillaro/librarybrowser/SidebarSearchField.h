#pragma once

#include <QWidget>

class QLineEdit;

namespace quillaro {

class KitButton;
class SidebarState;

// The search field pinned above the library tree: a magnifying glass, the text bound to the
// sidebar's search, and a clear button while there is text, on a rounded hover-fill plate.
class SidebarSearchField : public QWidget {
    Q_OBJECT
public:
    explicit SidebarSearchField(SidebarState& state, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    KitButton* clearButton() const { return clear_; }
    // The plate, inside the margins.
    QRect plate() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarState& state_;
    QLineEdit* field_;
    KitButton* clear_;
};

}  // namespace quillaro
