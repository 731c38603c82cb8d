/*
 * Runs the floating controller panel on a test rig whose session, take, settings and clock the
 * tests move by hand, and checks what the card then shows. A change in the rig reaches the panel
 * by way of the objects it watches, while clicks and pointer moves go in through the real widgets.
 * Dimming, unfolding and fades take time, so those outcomes are waited for with `waitUntil`, while
 * texts and button sets are compared at once. The screenshot tests then read pixels from the light
 * and dark pictures. Apart from the last test, which lays out the settings rows in a plain pane,
 * each builds its own `Shown`.
 */
#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <fstream>

#include "PanelRig.h"
#include "quillaro/display/ChapterBar.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PanelButton.h"
#include "quillaro/display/PanelChapterSwitch.h"
#include "quillaro/display/PanelControls.h"
#include "quillaro/display/PanelOptions.h"
#include "quillaro/display/PanelProgress.h"
#include "quillaro/display/PanelSavedRow.h"
#include "quillaro/display/PanelStatusHeader.h"
#include "quillaro/display/TypeControls.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/WindowChrome.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;
using Control = PanelRules::PanelControl;

namespace {

// The panel's card on a window of the application's colours, as it floats over the desktop.
struct Shown {
    // Members are destroyed in reverse order, so the host, and the panel with it, goes before the
    // rig whose session and settings the panel uses.
    PanelRig rig;
    QWidget host;
    // Not an owner: the host deletes the panel as its child.
    ControllerPanelView* view;

    Shown() {
        // The rig gives up its ownership before the host takes the panel as a child; with both
        // owning it, it would be deleted twice.
        view = rig.view.release();
        view->setParent(&host);
        view->move(0, 0);
        new WindowChrome(&host);
        host.resize(view->size());
        host.show();
        // `QVERIFY` would return from this constructor and not from the test, so a window that
        // fails to appear is just logged.
        if (!QTest::qWaitForWindowExposed(&host)) qWarning("the panel was not exposed");
    }
    PanelButton* button(Control c) const { return view->controls()->button(c); }
    std::vector<Control> buttons() const {
        // The result is in the order of this list, not in the order on the card. A control the
        // card does not offer at the moment has no button, and `button` gives null for it.
        std::vector<Control> shown;
        for (auto c : {Control::record, Control::practice, Control::stop, Control::backToTop, Control::options})
            if (button(c)) shown.push_back(c);
        return shown;
    }
    QString status() const { return view->header()->statusText(); }
    // Compared exactly, so this is true once the fade has reached its end and not while it is
    // under way. `dimmed` and `undimmed` are both false in between, which is why callers wait for
    // them.
    bool dimmed() const { return view->dimming() == 1.0; }
    bool undimmed() const { return view->dimming() == 0.0; }
};

// Reads the value that a screen reader is given, which the panel's own getters would not prove.
// The widget must have an accessible interface.
QString accessibleValue(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Value);
}

}  // namespace

class ControllerPanelViewTests : public QObject {
    Q_OBJECT
private slots:
    void theCardShowsWhatEachStatusAsks() {
        Shown s;
        const QRect card = s.view->cardFrame();
        QCOMPARE(card.width(), 332);
        // `QRect::right()` and `bottom()` give the last pixel inside, hence the added 1. The right
        // edge is then at 356, and with a width of 332 the left edge is at 24.
        QCOMPARE(card.right() + 1, 380 - 24);
        QCOMPARE(card.bottom() + 1, 700 - 24);
        QCOMPARE(s.status(), QStringLiteral("Ready"));
        QCOMPARE(s.buttons(), (std::vector<Control>{Control::record, Control::practice, Control::options}));
        QVERIFY(s.undimmed());

        // A step to take on the rig, with the status line and the stop button's title expected
        // after it.
        struct Case {
            std::function<void()> step;
            const char* status;
            const char* stop;
        };
        // The steps run on one rig in this order, each from the state the last one left, so moving
        // or removing one changes what the later ones start from.
        for (const auto& c : std::vector<Case>{
                 {[&] { s.rig.practise(); }, "Practising", "Stop"},
                 {[&] { s.rig.take().setPhase(take_phase::Preparing{}); }, "Getting speech ready", "Stop"},
                 {[&] { s.rig.take().setPhase(take_phase::CountingDown{5}); }, "Recording in 5", "Cancel"},
                 {[&] { s.rig.record(); }, "Recording · 00:00", "Stop & save"},
             }) {
            c.step();
            QCOMPARE(s.status(), QString::fromUtf8(c.status));
            // The same three buttons serve all four states; just the title of the stop button
            // tells them apart.
            QCOMPARE(s.buttons(), (std::vector<Control>{Control::stop, Control::backToTop, Control::options}));
            QCOMPARE(s.button(Control::stop)->face().title, QString::fromUtf8(c.stop));
            QVERIFY2(waitUntil([&] { return s.dimmed(); }), c.status);
        }
        // A take that fails counts as idle: ready again, and nothing dims.
        s.rig.session().stop();
        s.rig.take().setPhase(take_phase::Failed{"The camera is busy"});
        QCOMPARE(s.status(), QStringLiteral("Ready"));
        QVERIFY(waitUntil([&] { return s.undimmed(); }));
    }

    void thePointerOverTheCardRestoresItAndLeavingDimsItAgain() {
        Shown s;
        s.rig.practise();
        QVERIFY(waitUntil([&] { return s.dimmed(); }));
        // `cardArea` is the card as drawn now, `cardFrame` the place of the full-sized one. At
        // 0.72 of 332 the width is 239.04, so one pixel is allowed for rounding. The bottom right
        // corner stays put while the card shrinks towards it.
        const QRect small = s.view->cardArea();
        QVERIFY(std::abs(small.width() - 332 * 0.72) <= 1);
        QCOMPARE(small.bottomRight(), s.view->cardFrame().bottomRight());
        // Where the full card is, outside the shrunk one, the pointer wakes it: it grows under the
        // pointer, not away from it.
        QTest::mouseMove(s.view, s.view->cardFrame().topLeft() + QPoint(4, 4));
        QVERIFY(waitUntil([&] { return s.undimmed(); }));
        QVERIFY(s.view->hovering());
        // The card begins 24 from the left, so this point is outside even the full-sized one.
        QTest::mouseMove(s.view, QPoint(10, 10));
        QVERIFY(waitUntil([&] { return s.dimmed(); }));
    }

    void theRecordingClockAdvancesOnceASecondWithNothingElseChanging() {
        Shown s;
        s.rig.record();
        QCOMPARE(s.status(), QStringLiteral("Recording · 00:00"));
        // Just the rig's clock moves here. The first step is one second and the second adds 64,
        // which makes 65 seconds, or 01:05.
        s.rig.advance(1);
        QCOMPARE(s.status(), QStringLiteral("Recording · 00:01"));
        s.rig.advance(64);
        QCOMPARE(s.status(), QStringLiteral("Recording · 01:05"));
    }

    void theTakeSavedRowShowsTheTakeJustSavedUntilTheNextBegins() {
        Shown s;
        auto& take = s.rig.take();
        QTemporaryDir takes;
        // The file has to exist on disk, because the row shows a take for as long as its file can
        // be found.
        const std::filesystem::path file = takes.filePath(QStringLiteral("Speech 2024-05-01 at 10.15.mov")).toStdString();
        std::ofstream(file) << "a take";
        s.rig.record();
        // A plain member that announces nothing, so it has to be set before the change of phase
        // that makes the panel look at it.
        take.saved = file;
        take.setPhase(take_phase::Idle{});
        QVERIFY(s.view->savedRow()->isVisible());
        QCOMPARE(s.view->savedRow()->link()->toolTip(), QStringLiteral("Speech 2024-05-01 at 10.15.mov"));
        s.view->savedRow()->link()->click();
        // The rig notes the paths it is asked to reveal, so the click can be checked without a
        // file manager opening.
        QCOMPARE(s.rig.revealed, (std::vector<std::filesystem::path>{*take.saved}));

        s.rig.practise();  // hidden while practising, back once practice stops
        QVERIFY(!s.view->savedRow()->isVisible());
        s.rig.session().stop();
        QVERIFY(s.view->savedRow()->isVisible());
        // Moved to the Trash: nothing to show any more, nor once it is back.
        std::filesystem::rename(file, file.parent_path() / "trashed.mov");
        // The panel learns that the file has moved after the clock ticks, hence the advance before
        // each wait.
        s.rig.advance(1);
        QVERIFY(waitUntil([&] { return !s.view->savedRow()->isVisible(); }));
        std::filesystem::rename(file.parent_path() / "trashed.mov", file);
        s.rig.advance(1);
        // Once the file has its old name again, the row comes back: the panel had hidden the take
        // and not forgotten it.
        QVERIFY(waitUntil([&] { return s.view->savedRow()->isVisible(); }));

        // Going from preparing straight back to idle stands for a take called off before it
        // recorded. Even so the earlier take stays cleared, unlike after practice, which just
        // hides it.
        take.setPhase(take_phase::Preparing{});  // a new take clears it
        take.setPhase(take_phase::Idle{});
        QVERIFY(!s.view->savedRow()->isVisible());
        QCOMPARE(s.view->savedTake(), std::nullopt);

        s.rig.record();  // a take that fails while running leaves nothing to show
        take.setPhase(take_phase::Failed{"The disk is full"});
        QCOMPARE(s.view->savedTake(), std::nullopt);
        QCOMPARE(s.status(), QStringLiteral("Ready"));
    }

    void theChapterSwitchShowsWhileAFocusedChapterIsRecorded() {
        Shown s;
        s.rig.focus(1);
        // Before it is first needed the switch may be absent or merely hidden; either will do.
        QVERIFY(!s.view->chapterSwitch() || !s.view->chapterSwitch()->isVisible());
        s.rig.record();
        auto* chapterSwitch = s.view->chapterSwitch();
        QVERIFY(chapterSwitch && chapterSwitch->isVisible());
        QCOMPARE(s.view->card()->layout()->indexOf(chapterSwitch), 1);  // between the header and the progress
        // `focus(1)` counts from zero, so it is the second of the three chapters.
        QCOMPARE(chapterSwitch->heading()->text(), QStringLiteral("CHAPTER 2 OF 3"));
        QCOMPARE(chapterSwitch->title()->text(), QStringLiteral("The year ahead"));
        QCOMPARE(chapterSwitch->nextButton()->toolTip(), QStringLiteral("Save this take and record Closing"));
        chapterSwitch->nextButton()->click();
        chapterSwitch->previousButton()->click();
        // The rig's take records the requests without carrying them out, so the focus stays on
        // chapter 1 for both clicks: next asks for 2 and previous for 0. Had the first click moved
        // the focus, previous would have asked for 1.
        QCOMPARE(s.rig.take().restarts, (std::vector<int>{2, 0}));
        // A focused reading hands the progress row no chapters: the plain line.
        QVERIFY(!s.view->progress()->chapterBar()->isVisible());
        QVERIFY(s.view->progress()->line()->isVisible());

        // Once the take stopped, a late click asks again and does nothing.
        s.rig.take().setPhase(take_phase::Idle{});
        QVERIFY(!chapterSwitch->isVisible());
        // `click()` works on a hidden button too, so this plays a click that arrives just after
        // the take has ended. The count staying at 2 shows that the request was dropped.
        chapterSwitch->nextButton()->click();
        QCOMPARE(s.rig.take().restarts.size(), 2u);
    }

    void theProgressRowJumpsToAChapterAndEndsBrowsing() {
        Shown s;
        auto* bar = s.view->progress()->chapterBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->chapters().size(), 3u);
        // The expected label comes from `ReadingProgress` itself, at the position before the first
        // token, so the test does not depend on the label's wording.
        const ReadingProgress start(s.rig.session().script(), -1, s.rig.session().displayLines());
        QCOMPARE(s.view->progress()->label()->text(), QString::fromStdString(start.label()));
        QCOMPARE(accessibleValue(s.view->progress()), QStringLiteral("0 percent read"));
        // Browsing is started first, so that the click has something to end.
        s.rig.session().browse(5);
        QVERIFY(s.rig.session().isBrowsing());
        const auto segment = bar->segments()[2];
        // Aims at the middle of the third segment, where rounding to whole pixels cannot land on a
        // neighbour. Segments and chapters share their indices.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(int(segment.x + segment.width / 2), 8));
        QCOMPARE(s.rig.session().cursor(), bar->chapters()[2].firstToken);
        QVERIFY(!s.rig.session().isBrowsing());
    }

    void theOptionsButtonOpensAndClosesTheOptions() {
        Shown s;
        auto* options = s.button(Control::options);
        QCOMPARE(options->toolTip(), QStringLiteral("Cueline options"));
        QCOMPARE(accessibleValue(options), QStringLiteral("Hidden"));
        // Noted before the click, as the height to outgrow.
        const int closed = s.view->cardFrame().height();
        options->click();
        // The flag and the accessible value change at once, whereas the card's height follows over
        // time and has to be waited for.
        QVERIFY(s.view->showOptions());
        QVERIFY(s.view->options()->isVisible());
        QCOMPARE(accessibleValue(options), QStringLiteral("Shown"));
        QVERIFY(waitUntil([&] { return s.view->cardFrame().height() > closed; }));
        QCOMPARE(s.view->cardFrame().bottom() + 1, 700 - 24);  // the card grows upwards
        s.rig.practise();  // the options stay open across a change of status
        QVERIFY(s.view->options()->isVisible());
        options->click();
        // When closing, the options stay visible until the card has folded, so this is waited for
        // as well.
        QVERIFY(waitUntil([&] { return !s.view->options()->isVisible(); }));
        QCOMPARE(accessibleValue(options), QStringLiteral("Hidden"));
    }

    void theOptionsEditTheSettingsAndFollowThem() {
        Shown s;
        auto& settings = s.rig.rig.settings;
        s.view->setShowOptions(true);
        const auto& sliders = s.view->options()->sliders();
        QStringList readouts;
        for (auto* row : sliders) readouts << row->readout()->text();
        // The values of settings nobody has touched: font size, line spacing, margin and eye line,
        // in the order of the sliders. The indices used below depend on it.
        QCOMPARE(readouts, (QStringList{"60 pt", "1.40×", "64 pt", "40% from top"}));
        sliders[0]->slider()->setValue(sliders[0]->slider()->maximum());
        QCOMPARE(settings.fontSize(), 160.0);
        QCOMPARE(sliders[0]->readout()->text(), QStringLiteral("160 pt"));
        settings.setEyeLine(0.58);  // elsewhere
        // 0.58 × 100 comes out just under 58 in double arithmetic, so simply cutting off the
        // fraction would show 57%.
        QCOMPARE(sliders[3]->readout()->text(), QStringLiteral("58% from top"));
        settings.setFontSize(61.7);
        // The panel cuts a font size down to whole points: 61.7 reads 61 and not 62.
        QCOMPARE(sliders[0]->readout()->text(), QStringLiteral("61 pt"));
        auto* mirror = s.view->options()->switches()[1];
        mirror->toggle()->click();
        QVERIFY(settings.mirrored());
        // Changed behind the switch's back, to show that the switch follows the setting as well as
        // setting it.
        settings.setMirrored(false);
        QVERIFY(!mirror->toggle()->isChecked());

        // The chips: choosing Paper recolours the whole panel.
        const auto& chips = s.view->options()->chips();
        QVERIFY(chips[0]->isSelected());
        chips[1]->click();
        QCOMPARE(settings.theme(), CuelineTheme::paper);
        QVERIFY(chips[1]->isSelected() && !chips[0]->isSelected());
        QCOMPARE(s.view->palette(), PanelPalette(CuelineTheme::paper));
        // Paper's buttons are black laid thinly over the card: the colour is plain black and the
        // theme's fill gives the alpha.
        QCOMPARE(s.button(Control::practice)->fill().light, std::uint32_t(0x000000));
        QCOMPARE(s.button(Control::practice)->fill().lightAlpha, PanelPalette(CuelineTheme::paper).fill.alphaF());
    }

    // Each theme's card, in both appearances: an on switch is told from an off one by its track
    // and by its knob against the track.
    void theOptionSwitchesTellOnFromOffOnEveryCard() {
        // Weighs the 8-bit channels as they are, so the result runs from 0 for black to 255 for
        // white, and the thresholds below are on that scale. Pure green, for instance, gives about
        // 182.
        const auto luminance = [](const QColor& c) { return 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue(); };
        for (const auto theme : allCases<CuelineTheme>()) {
            const QString name = QString::fromUtf8(rawValue(theme).data(), qsizetype(rawValue(theme).size()));
            Shown s;
            s.rig.rig.settings.setTheme(theme);
            // Switch 1 mirrors and switch 2 flips. Setting them to opposite values puts an off and
            // an on switch in the same picture.
            s.rig.rig.settings.setMirrored(false);
            s.rig.rig.settings.setFlipped(true);
            s.view->setShowOptions(true);
            QVERIFY(waitUntil([&] { return s.undimmed() && s.view->options()->isVisible(); }));
            QTest::qWait(400);  // the knobs at rest
            const auto& switches = s.view->options()->switches();
            KitSwitch* off = switches[1]->toggle();
            KitSwitch* on = switches[2]->toggle();
            QVERIFY(!off->isChecked() && on->isChecked());
            const auto shots = captureLightAndDark(s.host, QStringLiteral("display"), QStringLiteral("controller-panel-switches-%1").arg(name));
            for (const QImage* image : {&shots.light, &shots.dark}) {
                const auto at = [&](KitSwitch* sw, QPoint p) { return colourAt(*image, sw->mapTo(&s.host, p)); };
                // Half the height is also how far the knob's centre lies from the end it rests at:
                // the left end when off, the right end when on. The track is sampled near the
                // opposite end.
                const int middle = off->height() / 2;
                // The track where the knob is not, and the knob's centre.
                const QColor offTrack = at(off, QPoint(off->width() - 4, middle)), offKnob = at(off, QPoint(middle, middle));
                const QColor onTrack = at(on, QPoint(4, middle)), onKnob = at(on, QPoint(on->width() - middle, middle));
                const QString where = name + (image == &shots.light ? " light" : " dark");
                // The tracks must differ clearly from each other, and so must the on knob from its
                // track. The off knob may be fainter, since 30 is enough to see where it is.
                QVERIFY2(std::abs(luminance(onTrack) - luminance(offTrack)) > 80, qPrintable(where + ": the tracks"));
                QVERIFY2(std::abs(luminance(onKnob) - luminance(onTrack)) > 80, qPrintable(where + ": the on knob"));
                QVERIFY2(std::abs(luminance(offKnob) - luminance(offTrack)) > 30, qPrintable(where + ": the off knob"));
            }
        }
    }

    void theKeyboardHintShrinksToFitOnOneLine() {
        Shown s;
        auto* hint = s.view->hint();
        QCOMPARE(hint->text(), QStringLiteral("Ctrl+R record or stop · Ctrl+Shift+R back to the top · Ctrl+Shift+M mirror"));
        QCOMPARE(hint->width(), 332 - 28);
        // Shrunk to a whole pixel size no smaller than the floor's; only at the floor may what
        // still does not fit end in "…", and what is drawn stays inside the row.
        const double floor = std::round(11.5 * 0.8);
        QVERIFY(hint->shownSize() < 11.5 && hint->shownSize() >= floor);
        QCOMPARE(hint->shownSize(), std::round(hint->shownSize()));
        const QFontMetrics metrics(KitFonts::system(hint->shownSize()));
        const QString shown = metrics.elidedText(hint->text(), Qt::ElideRight, hint->width());
        QVERIFY(metrics.horizontalAdvance(shown) <= hint->width());
        // Text may be cut short at the smallest size alone; at a larger one the whole hint has to
        // fit.
        QVERIFY(shown == hint->text() || hint->shownSize() == floor);
        QCOMPARE(hint->height(), hint->sizeHint().height());
    }

    void screenshotsOfTheCardInEveryTheme() {
        for (const auto theme : allCases<CuelineTheme>()) {
            const QString name = QString::fromUtf8(rawValue(theme).data(), qsizetype(rawValue(theme).size()));
            // A fresh panel for each state, so that an open options list or a running take does
            // not leak into the next picture.
            for (const char* state : {"ready", "recording-chapter", "options"}) {
                Shown s;
                s.rig.rig.settings.setTheme(theme);
                // Wrapped in `QByteArray` because `==` on two `const char*` compares the addresses
                // and not the letters.
                if (QByteArray(state) == "recording-chapter") {
                    s.rig.focus(1);
                    s.rig.record();
                    // Has to follow `record()`, which starts the clock at 00:00; the picture then
                    // shows 01:15.
                    s.rig.advance(75);
                    s.rig.session().seek(8);
                    QTest::mouseMove(s.view, s.view->cardFrame().center());  // the pointer over it: not dimmed
                } else if (QByteArray(state) == "options") {
                    s.view->setShowOptions(true);
                }
                QVERIFY(waitUntil([&] { return s.undimmed(); }));
                QTest::qWait(400);  // the fades and fills at rest
                const auto shots = captureLightAndDark(s.host, QStringLiteral("display"),
                                                       QStringLiteral("controller-panel-%1-%2").arg(name, state));
                const QRect card = s.view->cardFrame();
                QCOMPARE(card.width(), 332);
                const PanelPalette palette(theme);
                for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
                    const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
                    const QColor window = AppPalette::window.resolved(scheme);
                    // The card's background is see-through, so the expected colour is worked out
                    // by laying it over the window's. The tolerance of 4 allows for rounding in
                    // the blend.
                    const QColor background = over(palette.background, window);
                    QVERIFY2(sameColour(colourAt(image, card.topLeft() + QPoint(6, card.height() / 2)), background, 4),
                             qPrintable(name + state));
                    QVERIFY(sameColour(colourAt(image, QPoint(10, 10)), window));  // above the card
                    // The idle states offer Record and the recording one offers Stop, so each
                    // branch checks the button that is there. Asking for the other would give
                    // null.
                    if (QByteArray(state) != "recording-chapter") {
                        // "Record" drawn in the text colour on the strong one.
                        const QRect record(s.button(Control::record)->mapTo(&s.host, QPoint(0, 0)),
                                           s.button(Control::record)->size());
                        QVERIFY(sameColour(colourAt(image, record.topLeft() + QPoint(6, 22)),
                                           AppPalette::accent.resolved(scheme)));
                        // The inset leaves out the button's ends and edges, so the pixels counted
                        // belong to what is written in the middle.
                        QVERIFY2(pixelsLike(image, record.adjusted(40, 8, -40, -8), AppPalette::onAccent.resolved(scheme),
                                            40) > 40,
                                 qPrintable(name + state));
                    } else {
                        const QRect stop(s.button(Control::stop)->mapTo(&s.host, QPoint(0, 0)), s.button(Control::stop)->size());
                        // Six in from the left edge is beside the title, where the button's bare
                        // fill shows.
                        QVERIFY(sameColour(colourAt(image, stop.topLeft() + QPoint(6, 22)), palette.stop));
                        QVERIFY(pixelsLike(image, stop.adjusted(30, 8, -30, -8), palette.stopText, 40) > 40);
                    }
                }
            }
        }
    }

    void screenshotOfTheTypeAndLayoutRows() {
        // Declared before the pane, so that the rows are destroyed while the settings they refer
        // to still exist.
        PanelRig rig;
        QWidget pane;
        auto* column = new QVBoxLayout(&pane);
        column->setContentsMargins(30, 12, 10, 12);
        column->setSpacing(10);
        const auto type = TypeControls::add(*column, rig.rig.settings);
        const auto layout = LayoutControls::add(*column, rig.rig.settings);
        pane.setAutoFillBackground(true);
        pane.setBackgroundRole(QPalette::AlternateBase);  // the pane's colour
        pane.resize(340, pane.sizeHint().height());
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(type.size(), 3u);
        QCOMPARE(layout.size(), 5u);
        QStringList readouts;
        // The three type rows and the first layout row are sliders. The cast is unchecked, so no
        // other row may join this list. The readouts match those of the panel, since both show the
        // same settings.
        for (auto* row : {type[0], type[1], type[2], layout[0]}) readouts << static_cast<SliderRow*>(row)->readoutLabel()->text();
        QCOMPARE(readouts, (QStringList{"60 pt", "1.40×", "64 pt", "40% from top"}));
        QCOMPARE(layout[1]->toolTip(), QStringLiteral("A faint rule on the cueline showing where the line being read sits"));
        QCOMPARE(layout[2]->toolTip(), QString());
        // 57.9 becomes 58 here, unlike the panel's font size, which is cut down.
        rig.rig.settings.setEyeLine(0.579);  // the pane rounds
        QCOMPARE(static_cast<SliderRow*>(layout[0])->readoutLabel()->text(), QStringLiteral("58% from top"));
        // Put back before the pictures are taken, so that they show the usual value.
        rig.rig.settings.setEyeLine(0.4);

        const auto shots = captureLightAndDark(pane, QStringLiteral("display"), QStringLiteral("type-and-layout"));
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            // The left margin is 30 wide, so 12 in is bare pane at whatever height.
            QVERIFY(sameColour(colourAt(image, QPoint(12, pane.height() / 2)), AppPalette::sidebar.resolved(scheme)));
            const QRect caption = layout[4]->geometry();
            QVERIFY(pixelsLike(image, caption, AppPalette::faint.resolved(scheme), 30) > 30);
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(ControllerPanelViewTests)
#include "ControllerPanelViewTests.moc"
