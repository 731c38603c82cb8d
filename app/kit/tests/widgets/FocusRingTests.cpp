#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/ToolbarIconButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The kit's painted toggle and Qt's own controls side by side, in Tab order, the last of them
// showing its focus its own way.
struct Row {
    QWidget window;
    std::vector<QWidget*> controls;
    QWidget* excluded = nullptr;

    Row() {
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(16);
        controls = {new ToolbarIconButton(QStringLiteral("Library"), Symbol("sidebar.left"), QString(), {}, &window),
                    new QLineEdit(&window), new QCheckBox(QStringLiteral("Mirror"), &window),
                    new QPushButton(QStringLiteral("Done"), &window)};
        excluded = new QLineEdit(&window);
        FocusRing::exclude(*excluded);
        controls.push_back(excluded);
        for (QWidget* control : controls) row->addWidget(control);
        window.show();
        window.activateWindow();
    }

    // The pixel in the middle of the band just above the control: inside its ring when it has one.
    static QPoint aboveMiddle(const QWidget& control) {
        return {control.geometry().center().x(), control.geometry().top() - FocusRing::width / 2 - 1};
    }
};

}  // namespace

class FocusRingTests : public QObject {
    Q_OBJECT
private slots:
    void theRingFollowsTabAndShiftTabInBothAppearances_data() {
        QTest::addColumn<AppAppearanceScheme>("scheme");
        QTest::newRow("light") << AppAppearanceScheme::light;
        QTest::newRow("dark") << AppAppearanceScheme::dark;
    }

    void theRingFollowsTabAndShiftTabInBothAppearances() {
        QFETCH(AppAppearanceScheme, scheme);
        ForcedAppearance forced(scheme);
        Row row;
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        const QColor background = colourAt(row.window.grab().toImage(), {4, 4});
        const QColor ring = over(AppPalette::focusRing.resolved(scheme), background);
        QVERIFY(!sameColour(ring, background, 20));

        // Where the focus is, and only there, the band above the control is the ring's colour.
        const auto check = [&](QWidget* focused) {
            QApplication::processEvents();
            const QImage image = row.window.grab().toImage();
            for (QWidget* control : row.controls) {
                const bool ringed = control == focused && control != row.excluded;
                const QColor seen = colourAt(image, Row::aboveMiddle(*control));
                if (!sameColour(seen, ringed ? ring : background, 6))
                    return QStringLiteral("%1 focused: %2 above %3, wanted %4")
                        .arg(focused ? focused->metaObject()->className() : "nothing", seen.name(), control->metaObject()->className(),
                             (ringed ? ring : background).name());
            }
            return QString();
        };
        // Focus given by a click shows no ring; Tab from the last control comes round to the first.
        row.controls[1]->setFocus(Qt::MouseFocusReason);
        QCOMPARE(check(nullptr), QString());
        row.controls.back()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row.controls.front());
        QCOMPARE(check(row.controls.front()), QString());
        for (std::size_t i = 1; i < row.controls.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), row.controls[i]);
            QCOMPARE(check(row.controls[i]), QString());
        }
        for (std::size_t i = row.controls.size() - 1; i-- > 0;) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), row.controls[i]);
            QCOMPARE(check(row.controls[i]), QString());
        }
        // The toggle's ring keeps its rounded square's corners: the very corner stays clear.
        const QRect toggle = row.controls.front()->geometry().adjusted(-FocusRing::width, -FocusRing::width,
                                                                        FocusRing::width, FocusRing::width);
        QVERIFY(sameColour(colourAt(row.window.grab().toImage(), toggle.topLeft()), background, 6));
        capture(row.window, scheme, QStringLiteral("kit"), QStringLiteral("focus-ring"));
    }

    // A window without the focus shows no ring, and the ring comes back with the focus.
    void aWindowThatLosesTheFocusLosesItsRing() {
        Row row;
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        const QColor background = colourAt(row.window.grab().toImage(), {4, 4});
        row.controls[1]->setFocus(Qt::TabFocusReason);
        const QPoint above = Row::aboveMiddle(*row.controls[1]);
        QVERIFY(!sameColour(colourAt(row.window.grab().toImage(), above), background, 6));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(sameColour(colourAt(row.window.grab().toImage(), above), background, 6));
        row.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        QVERIFY(waitUntil([&] { return !sameColour(colourAt(row.window.grab().toImage(), above), background, 6); }));
    }
};

QUILLARO_WIDGET_TEST_MAIN(FocusRingTests)
#include "FocusRingTests.moc"
