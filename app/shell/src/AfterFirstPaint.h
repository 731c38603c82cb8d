#pragma once

#include <functional>

namespace quillaro {

class MainWindow;

// Runs the work on Qt's thread pool once the main window's first paint is done: for what the
// first window needs none of and its first use should not wait for.
void runAfterFirstPaint(MainWindow& window, std::function<void()> work);

}  // namespace quillaro
