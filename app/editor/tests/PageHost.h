#pragma once

// A page in a window of its own, as the editor hosts it, for the widget tests.

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>

#include "quillaro/editor/PageTextView.h"
#include "quillaro/kit/testing/WidgetTest.h"

namespace quillaro::test {

struct PageHost {
    QWidget window;
    PageTextView* page;

    explicit PageHost(const std::string& text, QSize size = {700, 500}, std::shared_ptr<Timeline> timeline = nullptr) {
        window.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new PageTextView(&window, std::move(timeline));
        layout->addWidget(page);
        page->setScriptText(text);
        window.resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        page->setFocus();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    }

    QTextDocument& document() const { return *page->document(); }
    // Where a page position is, in viewport coordinates: the caret's place there.
    QRect caretAt(int pagePosition) const {
        QTextCursor c(page->document());
        c.setPosition(pagePosition);
        return page->cursorRect(c);
    }
    // Types text at the caret as the keyboard does.
    void type(const QString& text) const { QTest::keyClicks(page, text); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(page, key, modifiers);
    }
    void caretTo(int utf16Offset) const { page->setSelectedRange({utf16Offset, 0}); }
};

inline int offsetOf(const std::string& text, const std::string& part) {
    return int(QString::fromStdString(text.substr(0, text.find(part))).size());
}

}  // namespace quillaro::test
