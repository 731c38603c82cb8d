#pragma once

#include <QWidget>

namespace quillaro {

// A 1-point rule across its width in the hairline colour: the line under a sidebar's search
// field, between the sections of a pane.
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillaro
