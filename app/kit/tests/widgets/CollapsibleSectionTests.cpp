/*
 * Exercises a collapsible section together with an owner that holds its open state. A click on the
 * header calls the owner, which flips its own flag and passes it back through setOpen, either
 * inside withMotion or plainly. The tests check the closed and open looks, the tooltip, the click
 * area and that the section animates just when its owner does.
 */
#include <QGraphicsEffect>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/CollapsibleSection.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// An owner as the appearance pane is one: it keeps the open state and animates its own change.
struct Owner {
    bool open = false;
    int toggles = 0;
    bool animated = true;
    std::unique_ptr<CollapsibleSection> section;

    // The callback captures this, so an Owner must stay where it was built; a moved one would
    // leave the section calling the old address.
    explicit Owner(bool startOpen = false) : open(startOpen) {
        section = std::make_unique<CollapsibleSection>("Colours", open, [this] {
            ++toggles;
            // The flag is flipped first and then pushed into the section, so the two agree once
            // the change has run.
            const auto change = [this] {
                open = !open;
                section->setOpen(open);
            };
            // withMotion makes the token visible to setOpen for the length of the call; without it
            // the section finds none and changes at once.
            animated ? withMotion(Motion::fast(), change) : change();
        });
        section->contentLayout()->addWidget(new SwitchRow("Mirror horizontally", false, {}));
        section->contentLayout()->addWidget(new OverlayCaption("Flips the text for a beam-splitter glass.", AppPalette::faint));
        // Tests that don't put the section in a layout need a width set by hand; 280 is what the
        // sample points below assume.
        section->resize(280, section->sizeHint().height());
    }
};

}  // namespace

class CollapsibleSectionTests : public QObject {
    Q_OBJECT
private slots:
    void aClosedSectionIsItsHeaderAndTheSeparator() {
        Owner owner;
        owner.section->show();
        owner.section->adjustSize();
        // The extra 1 is the separator line; hidden content must add no height.
        QCOMPARE(owner.section->height(), CollapsibleSection::headerHeight + 1);
        QVERIFY(!owner.section->content()->isVisible());
        const auto shots = captureLightAndDark(*owner.section, "kit", "collapsible-section-closed");
        const QColor base = AppPalette::window.resolved(AppAppearanceScheme::light);
        // The separator is the bottom row of pixels, a translucent hairline over the window
        // colour.
        QVERIFY(sameColour(colourAt(shots.light, {140, owner.section->height() - 1}),
                           over(AppPalette::hairline.resolved(AppAppearanceScheme::light), base)));
        // The title is drawn in ink after the chevron.
        QVERIFY(pixelsLike(shots.light, QRect(30, 8, 80, 20), AppPalette::ink.resolved(AppAppearanceScheme::light)) > 20);
        QVERIFY(pixelsLike(shots.dark, QRect(30, 8, 80, 20), AppPalette::ink.resolved(AppAppearanceScheme::dark)) > 20);
    }

    void theTooltipNamesWhatAClickDoes() {
        Owner owner;
        // The tooltip lowers the title's first letter and names the coming action, so it must
        // change with the state.
        QCOMPARE(owner.section->header()->toolTip(), QStringLiteral("Show colours"));
        owner.section->setOpen(true);
        QCOMPARE(owner.section->header()->toolTip(), QStringLiteral("Hide colours"));
        QVERIFY(owner.section->header()->isChecked());
    }

    void aClickAnywhereInTheHeaderTogglesOnce() {
        Owner owner;
        owner.section->show();
        // Clicks 6 from the right edge, far from the chevron and title, to show that the whole
        // header responds.
        QTest::mouseClick(owner.section->header(), Qt::LeftButton, {}, QPoint(owner.section->width() - 6, 18));
        QCOMPARE(owner.toggles, 1);
        QVERIFY(owner.open);
    }

    void theOwnersAnimationTimesTheChevronAndTheFade() {
        Owner owner;
        owner.section->show();
        owner.section->header()->click();
        // Content is shown as soon as opening starts, because the fade needs it visible.
        QVERIFY(owner.section->content()->isVisible());
        // Mid-way through Motion.fast the chevron is turning.
        QTest::qWait(60);
        QVERIFY(waitUntil([&] { return owner.section->isOpen(); }));
        // The opacity effect is switched off when the fade ends, so a disabled effect marks the
        // end of the animation.
        QVERIFY(waitUntil([&] { return owner.section->content()->graphicsEffect() &&
                                       !owner.section->content()->graphicsEffect()->isEnabled(); }, 1000));
        owner.section->adjustSize();
        const auto shots = captureLightAndDark(*owner.section, "kit", "collapsible-section-open");
        // Above the bare header by more than 40, which shows that the height now includes the
        // rows.
        QVERIFY(owner.section->height() > CollapsibleSection::headerHeight + 40);
        // The switch row's label is inset by 30 under the header.
        QVERIFY(pixelsLike(shots.light, QRect(30, 40, 60, 24), AppPalette::ink.resolved(AppAppearanceScheme::light)) > 10);
    }

    void anOwnerWithoutAnimationOpensAtOnce() {
        Owner owner;
        // The flag is read on each click, so setting it after construction is enough.
        owner.animated = false;
        owner.section->show();
        owner.section->header()->click();
        QVERIFY(owner.section->content()->isVisible());
        QVERIFY(!owner.section->content()->graphicsEffect()->isEnabled());  // fully shown already
    }
};

QUILLARO_WIDGET_TEST_MAIN(CollapsibleSectionTests)
#include "CollapsibleSectionTests.moc"
