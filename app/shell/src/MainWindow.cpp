#include "quillaro/shell/MainWindow.h"

#include "quillaro/kit/WindowChrome.h"

namespace quillaro {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("editor"));
    setWindowTitle(QStringLiteral("Quillaro"));
    resize(defaultWidth, defaultHeight);
    new WindowChrome(this);
}

}  // namespace quillaro
