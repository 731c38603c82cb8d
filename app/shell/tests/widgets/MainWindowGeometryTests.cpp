// The whole main window, at its default size, at its smallest and at 1920 x 1080, with every
// combination of side panes, light and dark (and, run again, at QT_SCALE_FACTOR 2): no two of
// its bars, panes and labels overlap, each visible widget lies inside its window and its pane,
// a text shown whole has the room its font needs, and no paint of the window warns. Every state
// is written to screenshots/shell/geometry/ in the build tree.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/EditorChapterRail.h"
#include "quillaro/editor/ScriptEditorView.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/editor/SidePaneRow.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"
#include "quillaro/takes/TakeBar.h"
#include "support/AppFakes.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

const std::vector<SidePane> allPanes{SidePane::ai,    SidePane::version, SidePane::camera,
                                     SidePane::sound, SidePane::history, SidePane::appearance};

QString paneName(SidePane pane) {
    switch (pane) {
        case SidePane::ai: return QStringLiteral("ai");
        case SidePane::version: return QStringLiteral("version");
        case SidePane::camera: return QStringLiteral("camera");
        case SidePane::sound: return QStringLiteral("sound");
        case SidePane::history: return QStringLiteral("history");
        case SidePane::appearance: return QStringLiteral("appearance");
    }
    return {};
}

QString describe(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) name += u'#' + widget->objectName();
    if (const auto* label = qobject_cast<const KitLabel*>(widget)) name += QStringLiteral(" \"") + label->text() + u'"';
    if (const auto* label = qobject_cast<const QLabel*>(widget)) name += QStringLiteral(" \"") + label->text() + u'"';
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) name += QStringLiteral(" \"") + button->text() + u'"';
    if (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow())
        name += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className()) +
                (parent->parentWidget() ? QStringLiteral(" in ") + QString::fromLatin1(parent->parentWidget()->metaObject()->className()) : QString());
    return name;
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A widget's rectangle in its window's coordinates.
QRect inWindow(const QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()); }

// Whether the widget is scrolled content: it may lie beyond its scroll area, which clips it.
bool scrolled(const QWidget* widget) {
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w) return true;
    }
    return false;
}

// The part of a widget that shows: its rectangle clipped by each widget above it.
QRect shownPart(const QWidget* widget) {
    QRect part = inWindow(widget);
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        part &= inWindow(w);
    return part;
}

bool shows(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window) && !widget->size().isEmpty() && !widget->testAttribute(Qt::WA_DontShowOnScreen);
}

class MessageCatch {
public:
    MessageCatch() { previous_ = qInstallMessageHandler(&MessageCatch::handle); }
    ~MessageCatch() { qInstallMessageHandler(previous_); }
    static QStringList& caught() {
        static QStringList messages;
        return messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // The offscreen screen takes no size hints for a window; nothing to see there.
        if (message.contains(QLatin1String("propagateSizeHints"))) return;
        if (message.startsWith(QLatin1String("QPainter")) || message.contains(QLatin1String("Painter not active")))
            caught() << message;
        if (previous_) previous_(type, context, message);
    }
    static inline QtMessageHandler previous_ = nullptr;
};

// Everything wrong with the window as it stands, one line each.
class GeometryCheck {
public:
    GeometryCheck(MainWindow& window, ScriptEditorView& editor) : window_(window), editor_(editor) {}

    // The window's regions: bars, sidebar, page column and panes side by side, each inside the
    // window, the take bar's capsule on the page column.
    QStringList regions(bool insideWindow = true) const {
        QStringList faults;
        std::vector<std::pair<QString, QRect>> regions;
        const auto add = [&](const QString& name, const QWidget* widget) {
            if (widget && shows(widget, &window_)) regions.emplace_back(name, inWindow(widget));
        };
        add(QStringLiteral("toolbar"), editor_.toolbar());
        add(QStringLiteral("sidebar"), editor_.sidebar());
        QWidget* column = editor_.takeBar()->parentWidget();
        add(QStringLiteral("page column"), column);
        for (SidePane pane : allPanes) add(paneName(pane) + QStringLiteral(" pane"), editor_.paneRow()->frame(pane));
        for (std::size_t i = 0; i < regions.size(); ++i) {
            if (insideWindow && !window_.rect().contains(regions[i].second))
                faults << regions[i].first + QStringLiteral(" at ") + describe(regions[i].second) +
                              QStringLiteral(" leaves the window ") + describe(window_.rect());
            for (std::size_t j = i + 1; j < regions.size(); ++j) {
                if (regions[i].second.intersects(regions[j].second))
                    faults << regions[i].first + QStringLiteral(" at ") + describe(regions[i].second) +
                                  QStringLiteral(" overlaps ") + regions[j].first + QStringLiteral(" at ") +
                                  describe(regions[j].second);
            }
        }
        const TakeBar* bar = editor_.takeBar();
        const QRect capsule =
            bar->capsule().toAlignedRect().translated(bar->mapTo(&window_, QPoint(0, 0)));
        if (shows(bar, &window_) && !inWindow(column).contains(capsule))
            faults << QStringLiteral("the take bar at ") + describe(capsule) + QStringLiteral(" leaves the page column ") +
                          describe(inWindow(column));
        return faults;
    }

    // Every visible widget inside the window and inside its pane; no two texts over each other;
    // each text shown whole has its room.
    QStringList widgets() const {
        QStringList faults = regions();
        std::vector<const QWidget*> texts;
        for (const QWidget* widget : window_.findChildren<QWidget*>()) {
            if (!shows(widget, &window_) || scrolled(widget)) continue;
            const QRect rect = inWindow(widget);
            if (!window_.rect().contains(rect))
                faults << describe(widget) + QStringLiteral(" at ") + describe(rect) + QStringLiteral(" leaves the window");
            if (const QWidget* pane = paneOf(widget); pane && !inWindow(pane).contains(rect))
                faults << describe(widget) + QStringLiteral(" at ") + describe(rect) + QStringLiteral(" leaves its pane at ") +
                              describe(inWindow(pane));
            if (const QString cut = cutText(widget); !cut.isEmpty()) faults << cut;
            const auto* kit = qobject_cast<const KitLabel*>(widget);
            const auto* label = qobject_cast<const QLabel*>(widget);
            if ((kit && !kit->text().isEmpty()) || (label && !label->text().isEmpty())) texts.push_back(widget);
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                if (texts[i]->isAncestorOf(texts[j]) || texts[j]->isAncestorOf(texts[i])) continue;
                if (shownPart(texts[i]).intersects(shownPart(texts[j])))
                    faults << describe(texts[i]) + QStringLiteral(" at ") + describe(shownPart(texts[i])) +
                                  QStringLiteral(" overlaps ") + describe(texts[j]) + QStringLiteral(" at ") +
                                  describe(shownPart(texts[j]));
            }
        }
        return faults;
    }

private:
    // The pane frame a widget lies in, unless the frame is still moving in or out (its content
    // keeps its width and the frame clips it meanwhile).
    const QWidget* paneOf(const QWidget* widget) const {
        for (SidePane pane : allPanes) {
            const ResizablePane* frame = editor_.paneRow()->frame(pane);
            if (frame && frame != widget && frame->isAncestorOf(widget))
                return frame->isMoving() ? nullptr : frame;
        }
        return nullptr;
    }

    // A text its view shows whole that its width or height cuts.
    static QString cutText(const QWidget* widget) {
        if (const auto* label = qobject_cast<const KitLabel*>(widget)) {
            const QFontMetrics metrics(label->font());
            if (label->lines() == KitLabel::Lines::one && metrics.horizontalAdvance(label->text()) > label->width())
                return describe(widget) + QStringLiteral(" is cut: %1 wide, needs %2")
                                              .arg(label->width())
                                              .arg(metrics.horizontalAdvance(label->text()));
            if (label->lines() == KitLabel::Lines::wrap && label->heightForWidth(label->width()) > label->height())
                return describe(widget) + QStringLiteral(" is cut: %1 high, needs %2")
                                              .arg(label->height())
                                              .arg(label->heightForWidth(label->width()));
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty()) {
            const QFontMetrics metrics(label->font());
            const QRect room = label->contentsRect();
            const QRect needed = metrics.boundingRect(room.x(), room.y(), room.width(), 100000,
                                                      label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine,
                                                      label->text());
            if (needed.width() > room.width() || needed.height() > room.height())
                return describe(widget) + QStringLiteral(" is cut: %1 for %2").arg(describe(room), describe(needed));
        }
        return {};
    }

    MainWindow& window_;
    ScriptEditorView& editor_;
};

}  // namespace

class MainWindowGeometryTests : public QObject {
    Q_OBJECT
private slots:
    void everyPaneCombinationFitsAtEverySizeLightAndDark() {
        MessageCatch messages;
        quillaro::testing::AppFakes fakes;
        fakes.defaults.set("completedOnboarding", true);
        CuelineApp app(fakes.services());
        LibraryStore& store = app.store();
        QVERIFY(store.createScript("Keynote draft", std::nullopt));
        store.edit("# Welcome\nGood evening, and thank you all for coming tonight.\n\n"
                   "# The garden\nThe garden was planted in the spring of the year we moved in.\n");
        QVERIFY(store.saveVersion("First draft"));
        store.edit("# Welcome\nGood evening, and thank you for coming.\n\n"
                   "# The garden\nThe garden was planted in spring.\n");
        QVERIFY(!store.history().empty());
        const ScriptVersion version = store.history().front();

        auto window = makeMainWindow(app);
        window->show();
        auto* editor = window->findChild<ScriptEditorView*>();
        QVERIFY(editor);
        CuelineSettings& settings = app.settings();
        const auto open = [&](SidePane pane, bool on) {
            switch (pane) {
                case SidePane::ai: settings.setShowAI(on); break;
                case SidePane::version: store.setSelectedVersion(on ? std::optional(version) : std::nullopt); break;
                case SidePane::camera: settings.setShowCamera(on); break;
                case SidePane::sound: settings.setShowSound(on); break;
                case SidePane::history: settings.setShowHistory(on); break;
                case SidePane::appearance: settings.setShowInspector(on); break;
            }
        };
        const bool scaled = window->devicePixelRatio() > 1;
        GeometryCheck check(*window, *editor);
        QStringList faults;
        const auto note = [&](const QString& state, const QStringList& found) {
            for (const QString& fault : found) faults << state + QStringLiteral(": ") + fault;
        };
        const auto moving = [&] {
            const ScriptPage* page = editor->page();
            return editor->paneRow()->isMoving() || page->leavingRail() ||
                   (page->rail() && page->rail()->graphicsEffect());
        };

        // Each step opens or closes one pane, as a click on the toolbar does: the bars and panes
        // stay apart while it moves too (a window growing to hold a new pane may lag the row by
        // a frame or two: that is the window's to catch up, so inside it is asked once settled).
        int mask = 0;
        for (int step = 0; step < (1 << allPanes.size()); ++step) {
            const int next = step ^ (step >> 1);
            const int changed = mask ^ next;
            mask = next;
            QString panes;
            for (std::size_t i = 0; i < allPanes.size(); ++i) {
                if (changed & (1 << i)) open(allPanes[i], next & (1 << i));
                if (next & (1 << i)) panes += (panes.isEmpty() ? QString() : QStringLiteral("+")) + paneName(allPanes[i]);
            }
            if (panes.isEmpty()) panes = QStringLiteral("none");
            QApplication::processEvents();
            while (moving()) {
                note(panes + QStringLiteral(" moving"), check.regions(false));
                QTest::qWait(10);
            }
            const QSize smallest = window->minimumSizeHint();
            const std::vector<std::pair<QString, QSize>> sizes{
                {QStringLiteral("1180x720"), QSize(1180, 720)},
                {QStringLiteral("smallest"), smallest},
                {QStringLiteral("1920x1080"), QSize(1920, 1080)}};
            for (const auto& [sizeName, size] : sizes) {
                window->resize(size.expandedTo(smallest));
                QApplication::processEvents();
                QVERIFY(waitUntil([&] { return !moving(); }, 10000));
                // A pane narrowed to its minimum may need more height: the window grows to it,
                // once the new minimum has come up through the layouts.
                for (int pass = 0; pass < 10; ++pass) QApplication::processEvents();
                const QString state = sizeName + u'-' + panes + (scaled ? QStringLiteral("-x2") : QString());
                note(state, check.widgets());
                for (const AppAppearanceScheme scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
                    const QImage shot = capture(*window, scheme, QStringLiteral("shell/geometry"), state);
                    QCOMPARE(shot.size(), window->size() * window->devicePixelRatio());
                }
            }
        }
        if (!faults.isEmpty()) {
            QFile list(QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/shell/geometry/faults%1.txt").arg(scaled ? "-x2" : ""));
            if (list.open(QIODevice::WriteOnly)) list.write(faults.join(u'\n').toUtf8());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 40).join(u'\n') +
                                              QStringLiteral("\n(%1 in all)").arg(faults.size())));
        QVERIFY2(MessageCatch::caught().isEmpty(), qPrintable(MessageCatch::caught().join(u'\n')));
    }
};

QUILLARO_WIDGET_TEST_MAIN(MainWindowGeometryTests)
#include "MainWindowGeometryTests.moc"
