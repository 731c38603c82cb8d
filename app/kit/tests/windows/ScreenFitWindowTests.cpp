#include <QScreen>
#include <QTest>

#include "quillaro/kit/ScreenFit.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

// Real windows framed by the test's window manager.
class ScreenFitWindowTests : public QObject {
    Q_OBJECT
private slots:
    // As tall as the available area, as a main window on a small screen is: the title bar the
    // window manager adds must not push its bottom off the screen, nor the frame above the area.
    void aWindowAsTallAsTheAreaIsWholeOnceFramed() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        struct Case {
            const char* what;
            QPoint at;
            QSize size;
        };
        for (const Case& c : {Case{"as tall as the area", area.topLeft() + QPoint(100, 0), QSize(600, area.height())},
                              Case{"near the bottom", area.bottomLeft() + QPoint(300, -400), QSize(500, 400)}}) {
            QWidget window;
            window.resize(c.size);
            window.move(c.at);
            ScreenFit::place(window);
            window.show();
            QVERIFY2(waitUntil([&] { return window.frameGeometry() != window.geometry(); }, 10000), c.what);
            QVERIFY2(waitUntil([&] { return area.contains(window.frameGeometry()); }, 10000),
                     qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5 in %6,%7 %8x%9")
                                    .arg(QLatin1String(c.what))
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())
                                    .arg(area.x())
                                    .arg(area.y())
                                    .arg(area.width())
                                    .arg(area.height())));
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(ScreenFitWindowTests)
#include "ScreenFitWindowTests.moc"
