// The row of side panes: only hosted panes take room, in their order, at the fitted widths; a
// stored width beyond its range shows held to it and is kept until the pane is dragged; a pane's
// content is made when it opens and goes when it closes.

#include <QTest>

#include "ScratchFolder.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/editor/SidePaneRow.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/platform/UserDefaults.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

struct Row {
    ScratchFolder folder;
    UserDefaults defaults{folder / "config", std::string(UserDefaults::standardDomain)};
    CuelineSettings settings{defaults};
    SidePaneRow row{settings};
    std::map<SidePane, int> made;

    void host(SidePane kind) {
        row.host(kind, [this, kind] {
            ++made[kind];
            return new QWidget;
        });
    }
    int shownWidth(SidePane kind) const { return row.content(kind) ? row.content(kind)->width() : -1; }
};

}  // namespace

class SidePaneRowTests : public QObject {
    Q_OBJECT
private slots:
    void onlyHostedPanesShowInTheirOrderAtTheirFittedWidths() {
        Row r;
        for (SidePane kind : {SidePane::history, SidePane::ai, SidePane::sound}) r.host(kind);
        r.row.setAvailable(2000);
        // The camera is open but hosted by nobody: it takes no room.
        r.row.setOpen({{SidePane::ai, 800}, {SidePane::camera, 320}, {SidePane::sound, 300}, {SidePane::history, 100}});
        r.row.show();
        QApplication::processEvents();
        QCOMPARE(r.row.shown(), (std::vector<SidePane>{SidePane::ai, SidePane::sound, SidePane::history}));
        QCOMPARE(r.shownWidth(SidePane::ai), 600);        // 800 shown held to its range
        QCOMPARE(r.shownWidth(SidePane::sound), 300);
        QCOMPARE(r.shownWidth(SidePane::history), 240);   // 100 raised to its lower bound
        // Each pane moves in from the trailing edge, its content at its width all the while.
        QVERIFY(r.row.frame(SidePane::ai)->width() < ResizablePane::handleWidth + 600);
        QVERIFY(waitUntil([&] { return r.row.width() == 3 * ResizablePane::handleWidth + 600 + 300 + 240; }, 3000));
        // Left to right in SidePane order.
        QVERIFY(r.row.frame(SidePane::ai)->x() < r.row.frame(SidePane::sound)->x());
        QVERIFY(r.row.frame(SidePane::sound)->x() < r.row.frame(SidePane::history)->x());

        // A narrow window: the panes shrink towards their minimums and the page keeps 280 + 10 each
        // beside the panes and their strips.
        r.row.setOpen({{SidePane::ai, 420}, {SidePane::history, 300}});
        r.row.setAvailable(940);
        // Once the sound pane on its way out, which keeps the room it still takes, has gone.
        QVERIFY(waitUntil([&] { return !r.row.isMoving(); }, 3000));
        QCOMPARE(r.shownWidth(SidePane::ai), 362);  // rounded down, so the row never outgrows its room
        QCOMPARE(r.shownWidth(SidePane::history), 257);
        QCOMPARE(r.row.minimumRow(), 300 + 340 + 240 + 2 * ResizablePane::handleWidth);
        r.row.setAvailable(500);
        QCOMPARE(r.shownWidth(SidePane::ai), 340);
        QCOMPARE(r.shownWidth(SidePane::history), 240);
        QVERIFY(!r.row.frame(SidePane::sound));
    }

    void dragsWriteTheWidthSettingAndAStoredWidthBeyondTheRangeIsKeptUntilThen() {
        Row r;
        r.host(SidePane::ai);
        r.settings.setAiWidth(800);
        QObject::connect(&r.settings, &CuelineSettings::aiWidthChanged, &r.row,
                         [&] { r.row.setOpen({{SidePane::ai, r.settings.aiWidth()}}); });
        r.row.setAvailable(2000);
        r.row.setOpen({{SidePane::ai, r.settings.aiWidth()}});
        QCOMPARE(r.shownWidth(SidePane::ai), 600);
        QCOMPARE(r.settings.aiWidth(), 800.0);
        r.row.frame(SidePane::ai)->drag(30);
        QCOMPARE(r.settings.aiWidth(), 570.0);
        QCOMPARE(r.shownWidth(SidePane::ai), 570);
        // Every width setting is the pane's own.
        const struct {
            SidePane kind;
            double (CuelineSettings::*get)() const;
        } settings[] = {{SidePane::ai, &CuelineSettings::aiWidth},           {SidePane::version, &CuelineSettings::versionWidth},
                        {SidePane::camera, &CuelineSettings::cameraWidth},   {SidePane::sound, &CuelineSettings::soundWidth},
                        {SidePane::history, &CuelineSettings::historyWidth}, {SidePane::appearance, &CuelineSettings::appearanceWidth}};
        double value = 301;
        for (const auto& s : settings) {
            SidePaneRow::widthSetting(r.settings, s.kind).set(value);
            QCOMPARE((r.settings.*s.get)(), value);
            QCOMPARE(SidePaneRow::widthSetting(r.settings, s.kind).get(), value);
            ++value;
        }
    }

    void aPaneIsMadeWhenItOpensAndGoesWhenItCloses() {
        Row r;
        r.host(SidePane::sound);
        r.row.setAvailable(1200);
        r.row.setOpen({{SidePane::sound, 300}});
        QPointer<QWidget> first = r.row.content(SidePane::sound);
        QVERIFY(first);
        // Other changes keep the pane it shows.
        r.row.setOpen({{SidePane::sound, 310}});
        r.row.setAvailable(1300);
        QCOMPARE(r.made[SidePane::sound], 1);
        QCOMPARE(r.row.content(SidePane::sound), first.data());
        r.row.setOpen({});
        QVERIFY(!r.row.content(SidePane::sound));
        // The pane is hidden at once (nothing it runs while shown outlives it) and goes; its
        // picture moves out to the trailing edge.
        QVERIFY(!first || first->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!first, 3000);
        QVERIFY(!r.row.isHidden());
        QVERIFY(waitUntil([&] { return r.row.isHidden(); }, 3000));
        r.row.setOpen({{SidePane::sound, 300}});
        QCOMPARE(r.made[SidePane::sound], 2);
    }
};

QUILLARO_WIDGET_TEST_MAIN(SidePaneRowTests)
#include "SidePaneRowTests.moc"
