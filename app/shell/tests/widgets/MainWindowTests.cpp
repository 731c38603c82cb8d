/*
 * Checks the main window's title, first size and background in both appearances, then flips a fake
 * desktop to dark while a window is on screen. The flip goes from the fake desktop through
 * SystemAppearance to the shared KitAppearance, and the window repaints from there. Colours are
 * read from single pixels of grabbed pictures and must equal the palette exactly.
 */
#include <QTest>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/ApplyAppearance.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/SystemAppearance.h"

using namespace quillaro;
using namespace quillaro::test;

class MainWindowTests : public QObject {
    Q_OBJECT
private slots:
    void opensAsQuillaroInTheWindowColour() {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillaro"));
        QCOMPARE(window.size(), QSize(1180, 720));
        const auto shots = captureLightAndDark(window, "shell", "main-window");
        QVERIFY(sameColour(colourAt(shots.light, {600, 400}), AppPalette::window.resolved(AppAppearanceScheme::light), 0));
        QVERIFY(sameColour(colourAt(shots.dark, {600, 400}), AppPalette::window.resolved(AppAppearanceScheme::dark), 0));
    }

    void aDesktopFlipRecoloursTheShownWindowWithoutRebuildingIt() {
        FakeDesktopSettings desktop;
        SystemAppearance system(desktop);
        apply(AppAppearance::system, system);
        MainWindow window;
        window.show();
        // Equal lists afterwards mean the same child objects were recoloured, not replaced by new
        // ones.
        const QObjectList childrenBefore = window.children();
        const QImage before = capture(window, KitAppearance::shared().scheme(), "shell", "flip-before");
        desktop.setDark(true);
        QVERIFY(KitAppearance::shared().isDark());
        // The shared scheme has changed by now; pending events let the widgets catch up before the
        // grab.
        QApplication::processEvents();
        const QImage after = window.grab().toImage();
        after.save(QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/shell/flip-after.png"));
        QVERIFY(sameColour(colourAt(before, {10, 10}), AppPalette::window.resolved(AppAppearanceScheme::light), 0));
        QVERIFY(sameColour(colourAt(after, {10, 10}), AppPalette::window.resolved(AppAppearanceScheme::dark), 0));
        QCOMPARE(window.children(), childrenBefore);
        // KitAppearance is shared by the whole process, so the desktop goes back to light for
        // whatever runs later.
        desktop.setDark(false);
    }
};

QUILLARO_WIDGET_TEST_MAIN(MainWindowTests)
#include "MainWindowTests.moc"
