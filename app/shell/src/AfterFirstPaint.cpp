/*
 * Ties the work to the window's firstShown signal; if the window is destroyed first, the
 * connection goes too.
 */
#include "AfterFirstPaint.h"

#include <QThreadPool>

#include "quillaro/shell/MainWindow.h"

namespace quillaro {

void runAfterFirstPaint(MainWindow& window, std::function<void()> work) {
    QObject::connect(&window, &MainWindow::firstShown, &window,
                     [work = std::move(work)] { QThreadPool::globalInstance()->start(work); });
}

}  // namespace quillaro
