/*
 * Checks the rows that settings are made of: a label with a switch, a label with a slider and its
 * readout, and wrapped captions. Setters passed to the rows record what a click or a slider
 * position hands back, so the tests see the same values an owner would. Other cases read tooltips,
 * accessible texts and layout geometry. The last two take light and dark pictures of a whole pane
 * and compare single pixels on the switch tracks.
 */
#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

#include <set>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

class SettingsRowsTests : public QObject {
    Q_OBJECT
private slots:
    void aSwitchRowCarriesItsHelpOverTheWholeRow() {
        SwitchRow plain("Eye-line mark", true, {});
        QCOMPARE(plain.toolTip(), QString());
        SwitchRow helped("Mirror horizontally", false, {}, QStringLiteral("For a beam-splitter glass"));
        // The label and the switch have no tooltip of their own, so the row's shows over both.
        QCOMPARE(helped.toolTip(), QStringLiteral("For a beam-splitter glass"));
        QCOMPARE(helped.label()->toolTip(), QString());
        QCOMPARE(helped.toggle()->toolTip(), QString());
        // The label is a separate widget, so the switch needs the name itself for a screen reader
        // to announce it.
        QCOMPARE(helped.toggle()->accessibleName(), QStringLiteral("Mirror horizontally"));
    }

    void aSwitchWritesThroughItsSetter() {
        bool setting = false;
        SwitchRow row("Flip vertically", setting, [&](bool on) { setting = on; });
        row.show();
        QTest::mouseClick(row.toggle(), Qt::LeftButton);
        QVERIFY(setting);
        row.setOn(false);  // the owner's own change does not echo back
        // Still true from the click above; had setOn(false) run the setter, it would be false by
        // now.
        QVERIFY(setting);
        QVERIFY(!row.toggle()->isChecked());
    }

    void aSliderOnlyGivesStepsWithinItsBounds() {
        std::set<double> seen;
        SliderRow row("Text size", 48, 24, 160, 2, "48 pt", [&](double v) { seen.insert(v); });
        auto* slider = row.slider();
        // Visits each integer position the slider has, whatever its internal range. The row starts
        // at 48, so moving to the minimum is a real change and 24 gets reported. The set is
        // sorted, which makes its first and last entries the lowest and highest values given.
        for (int i = slider->minimum(); i <= slider->maximum(); ++i) slider->setValue(i);
        QCOMPARE(*seen.begin(), 24.0);
        QCOMPARE(*seen.rbegin(), 160.0);
        // The lower bound of 24 is itself a multiple of 2, so steps counted from it leave no
        // remainder either.
        for (double v : seen) QCOMPARE(std::fmod(v, 2.0), 0.0);
        slider->setDoubleValue(1000);
        QCOMPARE(slider->doubleValue(), 160.0);
        // 51 lies between the steps 50 and 52. Either will do here, as only the remainder is
        // checked.
        slider->setDoubleValue(51);
        QCOMPARE(std::fmod(slider->doubleValue(), 2.0), 0.0);
    }

    void aScreenReaderHearsTheReadoutAsTheValue() {
        SliderRow row("Line spacing", 1.2, 0.8, 2.0, 0.05, "1.20×", {});
        row.show();
        // Fetched once and asked again after display(), so the new value has to come through the
        // same interface. Qt keeps ownership of it, so the test does not delete it.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row.slider());
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Line spacing"));
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("1.20×"));
        // The number and its text are given together and must arrive in three places: the slider's
        // value, the visible readout and the value a screen reader gets.
        row.display(1.5, "1.50×");
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("1.50×"));
        QCOMPARE(row.readoutLabel()->text(), QStringLiteral("1.50×"));
        QCOMPARE(row.slider()->doubleValue(), 1.5);
    }

    void theReadoutsDigitsAreOfOneWidth() {
        SliderRow row("Margin", 10, 0, 40, 1, "10%", {});
        const QFontMetricsF m(row.readoutLabel()->font());
        // Digits of equal width keep a readout from shifting sideways as its number changes. The
        // fractional metrics matter, since whole-pixel ones could round a small difference away.
        for (QChar d : QStringLiteral("0123456789")) QCOMPARE(m.horizontalAdvance(d), m.horizontalAdvance(u'0'));
    }

    void aLongCaptionWrapsWithinTheRowWidth() {
        QWidget pane;
        auto* column = new QVBoxLayout(&pane);
        auto* caption = new OverlayCaption(
            "The eye line is where your eyes rest while you read: put it close to the camera so the "
            "audience sees you looking at them.",
            AppPalette::faint);
        column->addWidget(caption);
        QVERIFY(pane.minimumSizeHint().width() < 260);  // the text does not widen the pane
        // Wrapped text needs more height the narrower it gets, so the height is asked for at the
        // very width the pane is given.
        pane.resize(260, pane.heightForWidth(260));
        pane.show();
        QApplication::processEvents();
        QCOMPARE(pane.width(), 260);
        QVERIFY(caption->width() <= 260);
        // Integer division turns the height into whole lines, so a caption left on a single line
        // would give 1 and fail.
        const int lines = caption->heightForWidth(caption->width()) / QFontMetrics(caption->font()).height();
        QVERIFY2(lines >= 2, qPrintable(QString::number(lines)));
    }

    void aLongLabelKeepsItsDistanceFromTheControl() {
        OverlayRow row("A label far too long to fit beside its control in this narrow row", new KitSwitch);
        row.resize(220, 28);
        row.show();
        QApplication::processEvents();
        // The control keeps its place and the label has to give way, ending at least 8 before it
        // however long its text is.
        QVERIFY(row.control()->geometry().left() - row.label()->geometry().right() >= 8);
        QVERIFY(row.height() >= 28);
    }

    void theRowsLookRightInBothAppearances() {
        QWidget pane;
        pane.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&pane);
        column->setContentsMargins(30, 8, 10, 12);
        column->setSpacing(10);
        column->addWidget(new SliderRow("Text size", 48, 24, 160, 2, "48 pt", {}));
        auto* on = new SwitchRow("Eye-line mark", true, {});
        column->addWidget(on);
        column->addWidget(new SwitchRow("Mirror horizontally", false, {}));
        column->addWidget(new OverlayCaption("Mirroring is for a beam-splitter glass in front of the camera.", AppPalette::faint));
        pane.resize(300, pane.sizeHint().height());
        const auto shots = captureLightAndDark(pane, "kit", "settings-rows");
        // The switch that is on is filled with the accent.
        const QPoint track = on->toggle()->mapTo(&pane, QPoint(8, 8));
        QVERIFY(sameColour(colourAt(shots.light, track), AppPalette::accent.resolved(AppAppearanceScheme::light), 8));
        QVERIFY(sameColour(colourAt(shots.dark, track), AppPalette::accent.resolved(AppAppearanceScheme::dark), 8));
    }

    void aDisabledSwitchIsFadedTowardsWhatLiesUnderIt() {
        QWidget pane;
        pane.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&pane);
        auto* enabled = new SwitchRow("Share usage", false, {});
        auto* disabled = new SwitchRow("Let them write as well", false, {});
        auto* disabledOn = new SwitchRow("Kept on", true, {});
        // The switches are disabled and not their rows, so what is measured is the fading of the
        // switch itself.
        disabled->toggle()->setEnabled(false);
        disabledOn->toggle()->setEnabled(false);
        column->addWidget(enabled);
        column->addWidget(disabled);
        column->addWidget(disabledOn);
        pane.resize(300, pane.sizeHint().height());
        const auto shots = captureLightAndDark(pane, "kit", "settings-rows-disabled");
        // A point of the track clear of the knob: right of an off one's, left of an on one's.
        const auto trackOf = [&](SwitchRow* row) {
            return row->toggle()->mapTo(&pane, QPoint(row->toggle()->isChecked() ? 7 : 23, 8));
        };
        // A point in the corner margin, clear of the rows. Reading the background from the picture
        // and not from the palette gives the colour that was really painted behind the switches.
        const auto under = [&](const QImage& shot) { return colourAt(shot, QPoint(2, 2)); };
        // Adds up the differences of the three channels: 0 for equal colours, 765 for black
        // against white.
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        for (const QImage* shot : {&shots.light, &shots.dark}) {
            const QColor background = under(*shot);
            // Closer to the background than the same switch enabled, never darker or lighter past it.
            QVERIFY(distance(colourAt(*shot, trackOf(disabled)), background) <
                    distance(colourAt(*shot, trackOf(enabled)), background));
            // Faded, but still to be told from the background: a difference of 11 in each channel,
            // 33 in total, would just pass.
            QVERIFY(distance(colourAt(*shot, trackOf(disabledOn)), background) > 30);
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(SettingsRowsTests)
#include "SettingsRowsTests.moc"
