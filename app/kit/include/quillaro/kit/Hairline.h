#pragma once

#include <QWidget>

namespace quillaro {

// A 1-point rule in the hairline colour, across its width (the line under a sidebar's search
// field, between the sections of a pane) or, standing, down its height (a pane's leading edge).
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QWidget* parent = nullptr) : Hairline(Qt::Horizontal, parent) {}
    explicit Hairline(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillaro
