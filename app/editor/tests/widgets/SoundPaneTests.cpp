// The sound pane on the real take controller, recorder and session of the takes tests' rig: the
// mode picker locked while a take is under way and free again when it ends or fails, the close
// button only with onClose, the column's order and spacing, scrolling only when it is taller than
// the pane, and the screenshots.

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "TakeTestSupport.h"
#include "quillaro/camera/ClapToggle.h"
#include "quillaro/camera/MicrophonePaneSection.h"
#include "quillaro/editor/SoundPane.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/Hairline.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/RecordButton.h"
#include "quillaro/takes/RecordingModePicker.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The pane over a take rig, 300 wide and tall enough for its whole column unless told.
struct PaneRig : TakeRig {
    explicit PaneRig(std::function<void()> onClose = {}, QSize size = {300, 760}) {
        make();
        pane = std::make_unique<SoundPane>(session, settings, recorder, *controller, std::move(onClose),
                                           RecordingControls::Services{FileReveal(), hands.timeline, hands.clock});
        pane->resize(size);
        pane->show();
        QApplication::processEvents();
    }
    ~PaneRig() { pane.reset(); }

    bool pickerFree() const { return pane->modePicker()->menu()->isEnabled(); }

    std::unique_ptr<SoundPane> pane;
};

// Where a view of the column stands in the pane.
QRect inPane(const SoundPane& pane, const QWidget* view) {
    return QRect(view->mapTo(&pane, QPoint(0, 0)), view->size());
}

}  // namespace

class SoundPaneTests : public QObject {
    Q_OBJECT
private slots:
    void thePickerIsLockedFromATakesPreparationUntilItEndsOrFails() {
        PaneRig rig;
        QVERIFY(rig.pickerFree());
        const struct {
            const char* name;
            TakePhase phase;
            bool free;
        } phases[] = {
            {"preparing", take_phase::Preparing{}, false},
            {"counting down", take_phase::CountingDown{3}, false},
            {"running", take_phase::Running{}, false},
            {"failed", take_phase::Failed{"The take failed."}, true},
            {"counting down again", take_phase::CountingDown{5}, false},
            {"idle", take_phase::Idle{}, true},
        };
        for (const auto& step : phases) {
            rig.controller->setPhase(step.phase);
            QVERIFY2(rig.pickerFree() == step.free, step.name);
        }
        // A real take from the record button: locked as soon as it starts, free once cancelled.
        QTest::mouseClick(rig.pane->recordingControls()->recordButton(), Qt::LeftButton);
        QVERIFY(!rig.is<take_phase::Idle>());
        QVERIFY(!rig.pickerFree());
        QVERIFY(eventually([&] { return rig.is<take_phase::CountingDown>(); }));
        QVERIFY(!rig.pickerFree());
        QTest::mouseClick(rig.pane->recordingControls()->recordButton(), Qt::LeftButton);
        QVERIFY(eventually([&] { return rig.is<take_phase::Idle>(); }));
        QVERIFY(rig.pickerFree());
        // The pane's lock does not lift the picker's own: a chosen phone still decides.
        rig.settings.setPhoneCameraID(Uuid::parse("0F0E0D0C-0000-4000-8000-000000000002"));
        QVERIFY(!rig.pickerFree());
        rig.settings.setPhoneCameraID(std::nullopt);
        QVERIFY(rig.pickerFree());
    }

    void theCloseButtonOnlyWithOnCloseAndOneCallAPress() {
        {
            PaneRig rig;
            QVERIFY(!rig.pane->closeButton());
            QVERIFY(rig.pane->header()->findChildren<PaneHeaderButton*>().isEmpty());
        }
        int closes = 0;
        PaneRig rig([&] { ++closes; });
        PaneHeaderButton* close = rig.pane->closeButton();
        QVERIFY(close);
        QCOMPARE(close->toolTip(), QStringLiteral("Hide sound"));
        QCOMPARE(close->accessibleName(), QStringLiteral("Hide sound"));
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(closes, 1);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(closes, 2);
        // At the header's trailing edge.
        QVERIFY(inPane(*rig.pane, close).right() > rig.pane->width() - 40);
    }

    void theHeaderAndTheColumnInOrder() {
        PaneRig rig;
        SoundPane& pane = *rig.pane;
        QCOMPARE(pane.header()->title()->text(), QStringLiteral("Sound"));
        QVERIFY(!pane.header()->subtitle());
        QCOMPARE(pane.header()->icon()->toolTip(), QStringLiteral("What a take records, and the microphone it records from"));
        QCOMPARE(inPane(pane, pane.header()).top(), 0);
        QCOMPARE(inPane(pane, pane.scrollArea()).top(), inPane(pane, pane.header()).bottom() + 1);

        const auto rules = pane.scrollArea()->widget()->findChildren<Hairline*>();
        QCOMPARE(rules.size(), 2);
        const std::vector<QRect> column = {inPane(pane, pane.modePicker()),    inPane(pane, rules[0]),
                                           inPane(pane, pane.microphone()),    inPane(pane, rules[1]),
                                           inPane(pane, pane.clapToggle()),    inPane(pane, pane.recordingControls())};
        const int top = inPane(pane, pane.scrollArea()).top();
        QCOMPARE(column.front().top(), top + 16);
        for (std::size_t i = 0; i < column.size(); ++i) {
            QCOMPARE(column[i].left(), 16);
            QCOMPARE(column[i].width(), pane.width() - 32);
            if (i > 0) QCOMPARE(column[i].top(), column[i - 1].bottom() + 1 + 14);
        }
        QCOMPARE(rules[0]->height(), 1);
        QCOMPARE(rules[1]->height(), 1);
        // The microphone section starts as the pane shows it: metering, not switching.
        QVERIFY(pane.microphone()->meter());
        QVERIFY(!pane.microphone()->switching());
    }

    void aColumnTallerThanThePaneScrollsAShorterOneDoesNot() {
        PaneRig tall;
        QCOMPARE(tall.pane->scrollArea()->verticalScrollBar()->maximum(), 0);
        QVERIFY(!tall.pane->scrollArea()->verticalScrollBar()->isVisible());
        PaneRig short_({}, {300, 320});
        QScrollBar* bar = short_.pane->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QVERIFY(bar->isVisible());
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        // Scrolled to the end, the recording controls stand inside the pane, 16 above its foot.
        const QRect controls = inPane(*short_.pane, short_.pane->recordingControls());
        QCOMPARE(controls.bottom() + 1 + 16, short_.pane->height());
    }

    void screenshots() {
        PaneRig rig([] {});
        const Screenshots shots = captureLightAndDark(*rig.pane, "editor", "sound-pane");
        const auto rules = rig.pane->scrollArea()->widget()->findChildren<Hairline*>();
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QColor sidebar = AppPalette::sidebar.resolved(scheme);
            QVERIFY(sameColour(colourAt(image, {3, rig.pane->height() - 3}), sidebar));
            QVERIFY(sameColour(colourAt(image, {3, 3}), sidebar));
            for (const Hairline* rule : rules) {
                const QRect r = inPane(*rig.pane, rule);
                QVERIFY(sameColour(colourAt(image, r.center()), over(AppPalette::hairline.resolved(scheme), sidebar)));
                QVERIFY(sameColour(colourAt(image, r.center() - QPoint(0, 2)), sidebar));
            }
            // The faint waveform and the title in ink.
            QVERIFY(pixelsLike(image, inPane(*rig.pane, rig.pane->header()->icon()), AppPalette::faint.resolved(scheme), 30) > 5);
            QVERIFY(pixelsLike(image, inPane(*rig.pane, rig.pane->header()->title()), AppPalette::ink.resolved(scheme), 60) > 20);
        }
        // While a take runs: the picker greyed, the button red.
        rig.controller->setPhase(take_phase::Running{});
        QVERIFY(waitUntil([&] { return rig.pane->recordingControls()->recordButton()->runningValue() == 1.0; }, 3000));
        captureLightAndDark(*rig.pane, "editor", "sound-pane-recording");
    }
};

QUILLARO_WIDGET_TEST_MAIN(SoundPaneTests)
#include "SoundPaneTests.moc"
