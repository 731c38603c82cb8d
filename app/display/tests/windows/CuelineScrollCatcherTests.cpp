#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "quillaro/display/CuelineScrollCatcher.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Counts what reaches it: the keys (modifiers alone aside) and wheel turns the catcher lets through.
class Receiver : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int keys = 0;
    int wheels = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta) ++keys;
        QLineEdit::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        event->accept();
    }
};

// A window with the catcher's view (the canvas's place) over a field that has the focus.
struct Window {
    QWidget window;
    QWidget* view;
    Receiver* field;
    CuelineScrollCatcher* catcher;
    std::vector<int> lines, paragraphs;

    Window() {
        auto* column = new QVBoxLayout(&window);
        view = new QWidget(&window);
        view->setMinimumSize(400, 300);
        field = new Receiver(&window);
        column->addWidget(view);
        column->addWidget(field);
        catcher = new CuelineScrollCatcher(view);
        catcher->isActive = true;
        catcher->onLines = [this](int n) { lines.push_back(n); };
        catcher->onParagraphs = [this](int n) { paragraphs.push_back(n); };
        window.resize(420, 380);
        window.show();
        window.activateWindow();
        field->setFocus();
    }
    QPoint viewCentre() const { return view->mapToGlobal(view->rect().center()); }
    QPoint fieldCentre() const { return field->mapToGlobal(field->rect().center()); }
};

bool xdotool(const QStringList& arguments) { return Pointer::run(arguments); }

// Waits until the window has seen everything sent so far: a key the catcher never takes.
bool settled(Window& w) {
    const int before = w.field->keys;
    return xdotool({"key", "shift+a"}) && waitUntil([&] { return w.field->keys > before; });
}

// The window is active and its keyboard reaches the field: a key sent before that may be lost
// on a busy machine. The field's count starts again from nought.
bool ready(Window& w) {
    if (!QTest::qWaitForWindowActive(&w.window) || !settled(w)) return false;
    w.field->keys = 0;
    return true;
}

}  // namespace

class CuelineScrollCatcherTests : public QObject {
    Q_OBJECT
private slots:
    void arrowAndPageKeysStepLinesAndParagraphs() {
        Window w;
        QVERIFY(ready(w));
        for (const char* key : {"Up", "Down", "Page_Up", "Page_Down", "alt+Up", "alt+Down"}) QVERIFY(xdotool({"key", key}));
        QVERIFY(settled(w));
        QCOMPARE(w.lines, (std::vector<int>{-1, 1}));
        QCOMPARE(w.paragraphs, (std::vector<int>{-1, 1, -1, 1}));
        QCOMPARE(w.field->keys, 1);  // only the settling key got through
    }

    void otherCombinationsReachTheFocusedView() {
        Window w;
        QVERIFY(ready(w));
        for (const char* key : {"shift+Up", "ctrl+Up", "shift+Page_Down", "Left"}) QVERIFY(xdotool({"key", key}));
        QVERIFY(settled(w));
        QVERIFY(w.lines.empty());
        QVERIFY(w.paragraphs.empty());
        QCOMPARE(w.field->keys, 5);
    }

    void wheelClicksOverTheViewStepLinesAndNowhereElse() {
        Window w;
        QVERIFY(ready(w));
        QVERIFY(Pointer::moveTo(w.viewCentre()));
        QVERIFY(xdotool({"click", "4"}));  // one notch away from the reader: towards the start
        QVERIFY(xdotool({"click", "5"}));
        QVERIFY(xdotool({"click", "5"}));
        QVERIFY(waitUntil([&] { return w.lines.size() == 3; }));
        QCOMPARE(w.lines, (std::vector<int>{-1, 1, 1}));
        w.catcher->invertsScroll = true;
        QVERIFY(xdotool({"click", "4"}));
        QVERIFY(waitUntil([&] { return w.lines.size() == 4; }));
        QCOMPARE(w.lines.back(), 1);
        QVERIFY(Pointer::moveTo(w.fieldCentre()));
        QVERIFY(xdotool({"click", "5"}));
        QVERIFY(waitUntil([&] { return w.field->wheels == 1; }));
        QCOMPARE(w.lines.size(), std::size_t(4));
    }

    void anInactiveCatcherOrAnotherWindowTakesNothing() {
        Window w;
        QVERIFY(ready(w));
        w.catcher->isActive = false;
        QVERIFY(xdotool({"key", "Down"}));
        QVERIFY(settled(w));
        QCOMPARE(w.field->keys, 2);
        w.catcher->isActive = true;

        QWidget other;
        auto* column = new QVBoxLayout(&other);
        auto* panel = new Receiver(&other);
        column->addWidget(panel);
        other.resize(200, 80);
        other.move(w.window.geometry().right() + 40, w.window.y());
        other.show();
        other.activateWindow();
        panel->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        for (const char* key : {"Up", "alt+Down", "Page_Down"}) QVERIFY(xdotool({"key", key}));
        QVERIFY(waitUntil([&] { return panel->keys == 3; }));
        QVERIFY(w.lines.empty());
        QVERIFY(w.paragraphs.empty());
    }
};

QUILLARO_WIDGET_TEST_MAIN(CuelineScrollCatcherTests)
#include "CuelineScrollCatcherTests.moc"
