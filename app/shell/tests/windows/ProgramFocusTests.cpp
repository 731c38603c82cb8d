// The keyboard focus in the program's windows on the test X server: Tab goes round every control of
// the main window and of the settings window, Shift+Tab goes back the same way, and each control
// that takes the focus shows the kit's ring around it, light and dark.

#include <QTest>
#include <QTextEdit>

#include <fstream>

#include "quillaro/editor/EditorChapterRail.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/shell/SettingsScene.h"
#include "quillaro/shell/SettingsWindow.h"
#include "support/ProgramRig.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The pixels of the band a ring would cover around the focused widget that are the ring's colour
// over what was there without it, as a share of the band's pixels inside the window. A capsule's
// whole ring covers a little more than half of its band, which has square corners.
double ringShare(QWidget& window, QWidget& focused, const QImage& before, const QImage& after, AppAppearanceScheme scheme) {
    const QRect inner(focused.mapTo(&window, QPoint(0, 0)), focused.size());
    const QRect outer = inner.adjusted(-FocusRing::width, -FocusRing::width, FocusRing::width, FocusRing::width);
    const QColor ring = AppPalette::focusRing.resolved(scheme);
    int band = 0, ringed = 0;
    const qreal ratio = after.devicePixelRatio();
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            const QPoint at(x, y);
            if (inner.contains(at) || !window.rect().contains(at)) continue;
            ++band;
            const QPoint device(int(x * ratio), int(y * ratio));
            if (sameColour(after.pixelColor(device), over(ring, before.pixelColor(device)), 10)) ++ringed;
        }
    }
    return band ? double(ringed) / band : 0;
}

QString describe(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    const QString name = w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

// Tab or Shift+Tab; out of a text area, where Tab is written, with Ctrl.
void tab(bool forward) {
    QWidget* from = QApplication::focusWidget();
    const Qt::KeyboardModifiers typed = qobject_cast<QTextEdit*>(from) ? Qt::ControlModifier : Qt::NoModifier;
    if (forward)
        QTest::keyClick(from, Qt::Key_Tab, typed);
    else
        QTest::keyClick(from, Qt::Key_Backtab, typed | Qt::ShiftModifier);
}

// Tabs once round the window from `start` and back with Shift+Tab. Every control on the way that
// draws a ring must show one on most of its band; returns what went wrong, or nothing.
QString tabRound(QWidget& window, QWidget& start, AppAppearanceScheme scheme, std::vector<QWidget*>& stops) {
    start.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage plain = window.grab().toImage();
    stops = {&start};
    for (int press = 0; press < 120; ++press) {
        tab(true);
        QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != &window) return QStringLiteral("Tab left the window at ") + describe(stops.back());
        if (now == &start) break;
        if (std::find(stops.begin(), stops.end(), now) != stops.end())
            return QStringLiteral("Tab went round without coming back, at ") + describe(now);
        stops.push_back(now);
        if (FocusRing::isExcluded(*now)) continue;
        QApplication::processEvents();
        const double share = ringShare(window, *now, plain, window.grab().toImage(), scheme);
        if (share < 0.45) return QStringLiteral("%1 shows %2 of its ring").arg(describe(now)).arg(share);
    }
    if (QApplication::focusWidget() != &start) return QStringLiteral("Tab never came back to ") + describe(&start);
    const std::size_t n = stops.size();
    for (std::size_t k = 1; k <= n; ++k) {
        QWidget* from = QApplication::focusWidget();
        tab(false);
        QWidget* wanted = stops[(n - k) % n];
        if (QApplication::focusWidget() != wanted)
            return QStringLiteral("Shift+Tab from %1 went to %2, not %3")
                .arg(describe(from), describe(QApplication::focusWidget()), describe(wanted));
    }
    return {};
}

std::vector<QString> names(const std::vector<QWidget*>& stops) {
    std::vector<QString> out;
    for (const QWidget* w : stops) out.push_back(w->accessibleName());
    return out;
}

bool inOrder(const std::vector<QString>& seen, const std::vector<QString>& wanted) {
    const auto at = std::search(seen.begin(), seen.end(), wanted.begin(), wanted.end());
    return at != seen.end();
}

}  // namespace

class ProgramFocusTests : public QObject {
    Q_OBJECT
private slots:
    void tabReachesEveryControlOfTheMainWindowWithItsRing_data() {
        QTest::addColumn<AppAppearanceScheme>("scheme");
        QTest::newRow("light") << AppAppearanceScheme::light;
        QTest::newRow("dark") << AppAppearanceScheme::dark;
    }

    void tabReachesEveryControlOfTheMainWindowWithItsRing() {
        QFETCH(AppAppearanceScheme, scheme);
        ForcedAppearance forced(scheme);
        ProgramRig rig;
        // The program applies its own appearance setting: the same as the one forced here.
        rig.adjust = [scheme](CuelineApp::Services& services) {
            services.defaults->set("appearance", scheme == AppAppearanceScheme::dark ? "dark" : "light");
        };
        std::filesystem::create_directories(rig.scripts());
        std::ofstream(rig.scripts() / "Talk.txt") << "# Welcome\nGood evening.\n\n# Goodbye\nThank you.\n";
        QVERIFY(rig.start());
        QVERIFY(waitUntil([&] { return rig.store().selection() == std::optional<std::string>("Talk.txt"); }, 5000));
        auto* page = rig.window->findChild<PageTextView*>();
        QVERIFY(page);
        // The chapter rail has faded in: its rows' ring is drawn inside it, through its fade.
        QVERIFY(waitUntil([&] {
            const EditorChapterRail* rail = rig.editor().page()->rail();
            return rail && !rail->graphicsEffect();
        }, 5000));
        const QString text = page->toPlainText();
        std::vector<QWidget*> stops;
        QCOMPARE(tabRound(*rig.window, *page, scheme, stops), QString());
        QCOMPARE(page->toPlainText(), text);  // Ctrl+Tab left the page, nothing was written
        const std::vector<QString> seen = names(stops);
        const QString order = QStringList(seen.begin(), seen.end()).join(QStringLiteral(" | "));
        QVERIFY2(inOrder(seen, {QStringLiteral("Record"), QStringLiteral("Record a chapter"), QStringLiteral("Practice"),
                                QStringLiteral("Show Cueline"),
                                QStringLiteral("Which screen, and whether it takes the screen over")}),
                 qPrintable(order));
        QVERIFY2(inOrder(seen, {QStringLiteral("New Script"), QStringLiteral("New Folder")}), qPrintable(order));
        // Every stop can be told apart by a screen reader.
        for (const QWidget* stop : stops) QVERIFY2(!stop->accessibleName().isEmpty(), qPrintable(describe(stop)));
        // Practice with its ring, to look at.
        const auto practice = std::find(seen.begin(), seen.end(), QStringLiteral("Practice"));
        stops[std::size_t(practice - seen.begin())]->setFocus(Qt::TabFocusReason);
        capture(*rig.window, scheme, QStringLiteral("program"), QStringLiteral("focus-practice"));
    }

    void tabReachesEveryControlOfTheSettingsWithItsRing_data() { tabReachesEveryControlOfTheMainWindowWithItsRing_data(); }

    void tabReachesEveryControlOfTheSettingsWithItsRing() {
        QFETCH(AppAppearanceScheme, scheme);
        ForcedAppearance forced(scheme);
        ProgramRig rig;
        // The program applies its own appearance setting: the same as the one forced here.
        rig.adjust = [scheme](CuelineApp::Services& services) {
            services.defaults->set("appearance", scheme == AppAppearanceScheme::dark ? "dark" : "light");
        };
        QVERIFY(rig.start());
        SettingsWindow& settings = rig.app->settingsScene().show();
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        std::vector<QWidget*> stops;
        QCOMPARE(tabRound(settings, *settings.tabButton(0), scheme, stops), QString());
        QVERIFY(stops.size() > 3);
        settings.tabButton(2)->setFocus(Qt::TabFocusReason);
        capture(settings, scheme, QStringLiteral("program"), QStringLiteral("focus-settings"));
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramFocusTests)
#include "ProgramFocusTests.moc"
