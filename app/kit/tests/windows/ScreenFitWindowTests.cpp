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

    // A window of no parent opened from another (the settings from the main window): centred over
    // it, and whole on the screen even where that would reach past an edge.
    void aWindowOpenedFromAnotherIsCentredOverItAndWhole() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget main;
        main.resize(800, 500);
        main.move(area.center() - QPoint(400, 250));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(waitUntil([&] { return main.frameGeometry() != main.geometry(); }, 10000));
        for (const QSize size : {QSize(500, 300), QSize(500, area.height() + 200)}) {
            QWidget settings;
            settings.resize(size);
            ScreenFit::placeOver(settings, &main);
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            QVERIFY(waitUntil([&] { return area.contains(settings.frameGeometry()); }, 10000));
            if (size.height() < area.height())
                QVERIFY((settings.frameGeometry().center() - main.frameGeometry().center()).manhattanLength() < 40);
        }
        main.move(area.bottomLeft() - QPoint(0, 200));
        QVERIFY(waitUntil([&] { return main.frameGeometry().top() > area.bottom() - 300; }, 10000));
        QWidget settings;
        settings.resize(500, 480);
        ScreenFit::placeOver(settings, &main);
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QVERIFY2(waitUntil([&] { return area.contains(settings.frameGeometry()); }, 10000),
                 "over a main window low on the screen, still whole");
    }
};

QUILLARO_WIDGET_TEST_MAIN(ScreenFitWindowTests)
#include "ScreenFitWindowTests.moc"
