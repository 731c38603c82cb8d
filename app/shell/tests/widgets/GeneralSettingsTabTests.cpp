// The General tab: the appearance cards and their note, the editor's text size and the cue
// display's theme swatches.

#include <QEnterEvent>
#include <QSlider>
#include <QTest>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/testing/FakePortal.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/AppearanceCard.h"
#include "quillaro/shell/CuelineThemeSwatches.h"
#include "quillaro/shell/GeneralSettingsTab.h"
#include "quillaro/shell/SystemAppearance.h"
#include "support/SettingsRig.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A point on the preview's border band, halfway down its leading edge, in the tab.
QPoint borderPoint(const GeneralSettingsTab& tab, const AppearanceCard& card) {
    // previewRect() is in the card's own coordinates, hence the mapping to the tab. With a left
    // edge at 10 the point is at x 12: still on a 3-point border, which covers 10 to 13, but past
    // a 1-point hairline, which ends at 11.
    const QRectF preview = card.previewRect();
    return card.mapTo(&tab, QPoint(int(preview.left() + 2), int(preview.center().y())));
}

// Waits for both animations of a card, so that colours and sizes read afterwards are final. A
// failed QVERIFY here is recorded but returns only from this helper, and the calling test goes on.
void settle(AppearanceCard& card) {
    QVERIFY(waitUntil([&] { return !card.selectionMotion().isRunning() && !card.scaleMotion().isRunning(); }));
}

}  // namespace

// In each slot the settings, the desktop and the system appearance are declared before the tab
// that refers to them, so the tab is destroyed first.
class GeneralSettingsTabTests : public QObject {
    Q_OBJECT
private slots:
    void clickingACardChoosesItsAppearanceAndOnlyItIsSelected() {
        quillaro::testing::SettingsRig rig;
        FakeDesktopSettings desktop;
        SystemAppearance system(desktop);
        GeneralSettingsTab tab(rig.settings, system);
        QCOMPARE(tab.width(), 460);
        tab.show();
        // The tests rely on the order of the cards: the first is the one selected with fresh
        // preferences, the second has the light miniature and the third is dark.
        AppearanceCard* dark = tab.cards()[2];
        QCOMPARE(dark->appearance(), AppAppearance::dark);
        QVERIFY(tab.cards()[0]->isSelected());
        QTest::mouseClick(dark, Qt::LeftButton);
        QCOMPARE(rig.settings.appearance(), AppAppearance::dark);
        // Every card is checked, not only the clicked one, so a card that kept its old selection
        // would fail. Settling each one here keeps a running animation out of the geometry and the
        // screenshots below.
        for (AppearanceCard* card : tab.cards()) {
            QCOMPARE(card->isSelected(), card == dark);
            QCOMPARE(card->isChecked(), card == dark);  // the selected trait
            settle(*card);
        }
        QCOMPARE(tab.note()->text(), QStringLiteral("Quillaro stays dark whatever your desktop is set to."));
        // The chosen card keeps the others' frame: one line, one height, the preview at one place.
        QApplication::processEvents();
        // The events processed just before let the layout finish, so these positions are the ones
        // on screen.
        for (AppearanceCard* card : tab.cards()) {
            QCOMPARE(card->y(), tab.cards()[0]->y());
            QCOMPARE(card->height(), tab.cards()[0]->height());
            QCOMPARE(card->previewRect().top(), tab.cards()[0]->previewRect().top());
            // Whole pixels can't always be shared out evenly: 400 among three cards gives 133, 133
            // and 134. Hence one pixel of tolerance for the width and none for the height.
            QVERIFY(std::abs(card->width() - tab.cards()[0]->width()) <= 1);
        }

        const auto shots = captureLightAndDark(tab, "shell", "general-tab");
        for (const auto& [image, scheme] : {std::pair{shots.light, AppAppearanceScheme::light},
                                            std::pair{shots.dark, AppAppearanceScheme::dark}}) {
            // Three points in from the edge: the 3-point accent border, and the miniature's own
            // sidebar inside the 1-point hairline.
            QVERIFY(sameColour(colourAt(image, borderPoint(tab, *dark)), AppPalette::accent.resolved(scheme), 8));
            // The miniature is painted from the fixed light palette, so the same colour is
            // expected in both captures, while the accent above is resolved for each scheme.
            QVERIFY(sameColour(colourAt(image, borderPoint(tab, *tab.cards()[1])), AppPalette::Fixed::light.sidebar, 8));
        }
    }

    void onlyACardThatIsNotSelectedGrowsUnderThePointer() {
        quillaro::testing::SettingsRig rig;
        FakeDesktopSettings desktop;
        SystemAppearance system(desktop);
        GeneralSettingsTab tab(rig.settings, system);
        tab.show();
        for (AppearanceCard* card : tab.cards()) {
            // The events are sent straight to the card, so the real pointer plays no part. The
            // target is where the animation will end, so it can be compared at once without
            // waiting for the motion.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(card, &enter);
            QCOMPARE(card->scaleMotion().target(), card->isSelected() ? 1.0 : 1.03);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(card, &leave);
            QCOMPARE(card->scaleMotion().target(), 1.0);
        }
    }

    void theSliderStandsAtTheStepOfTheSizeAndWritesOnlySteps() {
        quillaro::testing::SettingsRig rig;
        FakeDesktopSettings desktop;
        SystemAppearance system(desktop);
        GeneralSettingsTab tab(rig.settings, system);
        QSlider* slider = tab.textSize();
        QCOMPARE(slider->width(), 160);
        // 19 and 18 both stand at position 2, so a size without a step of its own still gets a
        // place on the slider. 28 stands at position 5, which is also the slider's end, as the
        // check below shows.
        for (const auto& [size, position] : {std::pair{19.0, 2}, std::pair{18.0, 2}, std::pair{28.0, 5}}) {
            rig.settings.setEditorTextSize(size);
            QCOMPARE(slider->value(), position);
        }
        // The loop left the slider at its last position, where setting the maximum would change
        // nothing and so emit no signal. Going back to 18 first makes the next move a real one
        // that has to write 28.
        rig.settings.setEditorTextSize(18);
        slider->setValue(slider->maximum());
        QCOMPARE(rig.settings.editorTextSize(), 28.0);
        slider->setValue(slider->minimum());
        QCOMPARE(rig.settings.editorTextSize(), 15.0);
    }

    void aDesktopFlipChangesTheNoteWithoutAClick() {
        // A bus of the test's own keeps the user's desktop settings out of the test. The portal's
        // value is preset before the client connects, so the tab's first note already rests on it.
        PrivateBus bus;
        QVERIFY2(bus.isRunning(), "dbus-daemon did not start");
        FakePortal portal(bus);
        portal.presetColourScheme(0);
        SystemDesktopSettings desktop(bus.connect(QStringLiteral("general-tab")));
        SystemAppearance system(desktop);
        quillaro::testing::SettingsRig rig;
        GeneralSettingsTab tab(rig.settings, system);
        QVERIFY(tab.note()->text().endsWith(QStringLiteral("Right now it is light.")));
        portal.setColourScheme(1);
        // The change travels over the bus and arrives through the event loop, so the note is
        // polled.
        QVERIFY(waitUntil([&] { return tab.note()->text().endsWith(QStringLiteral("Right now it is dark.")); }));
        // This object is shared by the whole process and outlives the slot, so the dark state from
        // the flip is put back for the tests that follow.
        KitAppearance::shared().setSystemIsDark(false);
    }

    void theSwatchesShowTheThemesOwnColoursWhateverIsChosen() {
        quillaro::testing::SettingsRig rig;
        rig.settings.setTheme(CuelineTheme::amber);
        FakeDesktopSettings desktop;
        SystemAppearance system(desktop);
        GeneralSettingsTab tab(rig.settings, system);
        tab.show();
        const auto& swatches = tab.swatches()->swatches();
        QCOMPARE(int(swatches.size()), 3);
        for (QWidget* swatch : swatches) QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(rig.settings.theme(), CuelineTheme::amber);
        const auto shots = captureLightAndDark(tab, "shell", "general-tab-swatches");
        // The order of the swatches in the tab; the loop pairs the two lists by index.
        const CuelineTheme themes[] = {CuelineTheme::classic, CuelineTheme::paper, CuelineTheme::amber};
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(swatches[i]->toolTip(), QString::fromStdString(title(themes[i])));
            QCOMPARE(swatches[i]->size(), QSize(18, 18));
            // The middle of an 18 by 18 swatch, away from its edge, where blended pixels would
            // miss the narrow tolerance of 2.
            const QPoint centre = swatches[i]->mapTo(&tab, QPoint(9, 9));
            // The fill depends on the theme alone, so the light and the dark capture must show the
            // same colour.
            for (const QImage& image : {shots.light, shots.dark}) {
                QVERIFY(sameColour(colourAt(image, centre), CuelineThemeSwatches::fill(themes[i]), 2));
            }
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(GeneralSettingsTabTests)
#include "GeneralSettingsTabTests.moc"
