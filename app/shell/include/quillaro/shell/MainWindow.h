#pragma once

#include <QWidget>

namespace quillaro {

// The main window "Quillaro" (1180 by 720 at first), in the palette's window colour; the views
// of the editor, library and reading stage go inside.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 1180;
    static constexpr int defaultHeight = 720;

    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace quillaro
