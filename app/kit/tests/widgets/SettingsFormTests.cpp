// The settings tabs' form: exactly 460 wide and as tall as its rows, its sections' optional
// header and footer, the labelled row and the switch with its line; the progress spinner.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/SettingsForm.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

class SettingsFormTests : public QObject {
    Q_OBJECT
private slots:
    void theFormIsExactlyItsWidthAndAsTallAsItsRows() {
        SettingsForm form;
        auto* section = new FormSection(QStringLiteral("Files"));
        auto* wide = new QLineEdit;
        wide->setMinimumWidth(900);  // a row that would like more room gets none
        section->addRow(new LabeledRow(QStringLiteral("Folder"), wide));
        form.addSection(section);
        form.show();
        QCOMPARE(form.sizeHint().width(), SettingsForm::formWidth);
        QCOMPARE(form.width(), SettingsForm::formWidth);
        // An equal minimum and maximum pin the height, so the window cannot be dragged taller or
        // shorter than its rows.
        QCOMPARE(form.minimumHeight(), form.maximumHeight());
        QCOMPARE(form.sizeHint().height(), form.height());

        const int before = form.height();
        auto* hidden = new FormCaption(QStringLiteral("Shown later."));
        // Qt layouts show a widget added to a visible parent unless it was hidden explicitly, so
        // the hide has to come before addLine.
        hidden->hide();
        form.addLine(hidden);
        QCOMPARE(form.height(), before);
        hidden->show();
        // Showing a line makes the form grow, and hiding it must bring back the exact old height,
        // with no spacing left over. Both are waited for, since the new height need not be there
        // when show() or hide() returns.
        QVERIFY(waitUntil([&] { return form.height() > before; }));
        hidden->hide();
        QVERIFY(waitUntil([&] { return form.height() == before; }));
    }

    void aCaptionGivenLongerTextTakesTheLinesItNeeds() {
        SettingsForm form;
        auto* caption = new FormCaption(QStringLiteral("Short."));
        form.addLine(caption);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Read only once the window is exposed, when the layout has given the caption its real
        // width and height.
        const int oneLine = caption->height();
        // Same width, more words: no resize tells it, the text does.
        caption->setText(QStringLiteral("A much longer line of explanation that cannot fit on one line of the form, "
                                        "so it goes over onto a second and maybe a third."));
        // The height must come to match what the caption asks for at its present width. It is
        // polled because the layout may catch up only after setText has returned.
        QVERIFY(waitUntil([&] { return caption->height() == caption->heightForWidth(caption->width()); }));
        QVERIFY(caption->height() > oneLine);
        // The caption still has to end inside the form, so the form must grow along with it
        // instead of cutting off the new lines.
        QVERIFY(caption->geometry().bottom() < form.height());
    }

    void aSectionShowsOnlyTheHeaderAndFooterItHas() {
        FormSection bare(QString{});
        // Neither section is shown in this test, so isVisible() would be false for both headers.
        // isHidden() tells the header's own state apart from its parent's.
        QVERIFY(bare.header()->isHidden());
        // The footer is null until one is set, unlike the header, which exists even while hidden,
        // so callers have to check footer() before using it.
        QCOMPARE(bare.footer(), nullptr);
        FormSection full(QStringLiteral("Recordings"));
        full.setFooter(QStringLiteral("Saved as they are recorded."));
        QVERIFY(!full.header()->isHidden());
        QCOMPARE(full.footer()->text(), QStringLiteral("Saved as they are recorded."));
        full.setFooter(QStringLiteral("Changed."));
        QCOMPARE(full.findChildren<KitLabel*>().size(), 2);  // the footer is one, rewritten
    }

    void aRowsContentSitsAtTheTrailingEdgeUnlessItExpands() {
        SettingsForm form;
        auto* section = new FormSection(QStringLiteral("Row"));
        auto* button = new QPushButton(QStringLiteral("Choose…"));
        auto* path = new KitLabel(QStringLiteral("/home/someone/Videos/Quillaro/a folder of takes with a long name"),
                                  KitFonts::system(13), AppPalette::secondary, KitLabel::Lines::cutMiddle);
        // The expanding policy is what lets the path claim the spare width of its row; the button
        // has none and is pushed to the trailing edge.
        path->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* fixed = new LabeledRow(QStringLiteral("Folder"), button, QStringLiteral("Where the takes go."));
        auto* grows = new LabeledRow(QString{}, path);
        section->addRow(fixed);
        section->addRow(grows);
        form.addSection(section);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Maps the button's right edge into the row. x = width is one past the last pixel, so it
        // is compared with the row's full width and not with width - 1.
        QCOMPARE(button->mapTo(fixed, QPoint(button->width(), 0)).x(), fixed->width());
        QVERIFY(fixed->caption() && fixed->caption()->text() == QStringLiteral("Where the takes go."));
        QVERIFY(grows->title()->isHidden());
        QCOMPARE(path->width(), grows->width());  // no title: the path has the whole row
        captureLightAndDark(form, "kit", "settings-form");
    }

    void aFormSwitchKeepsItsLineUnderItAndWritesThroughItsSetter() {
        bool on = false;
        // The test's own variable changes only through the setter, so finding it true after the
        // click proves that the setter ran.
        FormSwitch line(QStringLiteral("Share usage"), QStringLiteral("Counts of launches, nothing more."), on,
                        [&](bool value) { on = value; });
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        QVERIFY(line.caption()->y() >= line.row()->geometry().bottom());
        QTest::mouseClick(line.row()->toggle(), Qt::LeftButton);
        QVERIFY(on);
    }

    void theSpinnerFadesInTurningAndStopsOnceFadedOut() {
        ::unsetenv("QUILLARO_REDUCE_MOTION");
        ProgressSpinner spinner;
        spinner.show();
        QCOMPARE(spinner.size(), QSize(ProgressSpinner::side, ProgressSpinner::side));
        QCOMPARE(spinner.opacity(), 0.0);
        spinner.setActive(true);
        // The turning has to start at once and not wait for the fade, so the spokes already move
        // when they become visible.
        QVERIFY(spinner.isTurning());
        QVERIFY(waitUntil([&] { return spinner.opacity() == 1.0; }));
        spinner.setActive(false);
        QVERIFY(spinner.isTurning());  // while it fades
        // Both are asked for in one condition, because the turning need not stop in the same step
        // in which the opacity reaches 0.
        QVERIFY(waitUntil([&] { return spinner.opacity() == 0.0 && !spinner.isTurning(); }));
    }

    void underReduceMotionTheSpokesStandStill() {
        ::setenv("QUILLARO_REDUCE_MOTION", "1", 1);
        // Built after the variable is set, so the setting holds however early the spinner reads
        // it.
        ProgressSpinner spinner;
        spinner.setActive(true);
        QVERIFY(!spinner.isTurning());
        // Only the turning is dropped under this setting: the spinner still reaches full opacity,
        // so activity can be seen.
        QVERIFY(waitUntil([&] { return spinner.opacity() == 1.0; }));
        ::unsetenv("QUILLARO_REDUCE_MOTION");
    }
};

QUILLARO_WIDGET_TEST_MAIN(SettingsFormTests)
#include "SettingsFormTests.moc"
