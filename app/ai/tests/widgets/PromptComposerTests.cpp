// The composer on the real store and library: the field growing and scrolling, what Return
// sends to the server (trimmed, framed for Revise, Write for a folder), a refusal keeping the
// prompt, chips and the placeholder, the intent segments as a screen reader finds them, and its
// screenshots.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QScrollBar>
#include <QTest>

#include "KeyringStall.h"
#include "PaneRig.h"
#include "quillaro/ai/IntentSwitcher.h"
#include "quillaro/ai/MissingKeyNotice.h"
#include "quillaro/ai/PromptComposer.h"
#include "quillaro/ai/PromptTextView.h"
#include "quillaro/ai/ScriptPromptBuilder.h"
#include "quillaro/ai/SuggestionChips.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/RevealBox.h"
#include "quillaro/kit/testing/Screenshots.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Drives the composer with real key and mouse events and compares what it shows with what the
// store holds and what the rig's server received. A test builds a PaneRig, opens it, opens a
// library in it and then puts a new composer on that store and library in a host window. The rig
// is declared before the window, so it outlives the composer that was given its store. Sending
// ends later than the key press, so the tests wait for the store or the server to change before
// they read the result. Where a test has to look at a running stream, the rig holds the answers
// back.
struct ComposerWindow {
    PromptComposer* composer;
    int settingsOpened = 0;
    std::unique_ptr<Host> host;
    // The members are initialised in the order they are declared, so the composer exists by the
    // time Host is given it. The callback captures this, so a ComposerWindow must stay where it
    // was built and not be moved.
    ComposerWindow(AIStore& ai, LibraryStore& library, QSize size = {340, 600})
        : composer(new PromptComposer(ai, library, [this] { ++settingsOpened; })), host(std::make_unique<Host>(composer, size)) {}
};

// Sends key events rather than setting the text, so the field's own key handling runs for each
// character.
void type(QWidget* field, const QString& text) { QTest::keyClicks(field, text); }

}  // namespace

// Qt Test runs each private slot as a test. No fixture is shared: a slot makes its own rig, so
// requests and status start fresh. QVERIFY and QCOMPARE return from the enclosing function when
// they fail, so they belong in the slots themselves and not in a lambda that returns a value.
class PromptComposerTests : public QObject {
    Q_OBJECT
private slots:
    void shiftReturnGrowsTheFieldTo160ThenItScrolls() {
        PaneRig rig;
        rig.open();
        ComposerWindow w(*rig.store, rig.openLibrary({}, ""));
        PromptTextView* field = w.composer->field();
        QCOMPARE(field->height(), 44);
        type(field, "One line");
        // Runs the event loop briefly, so that a layout still pending is done before the height is
        // read.
        QTest::qWait(20);
        QCOMPARE(field->height(), 44);
        int last = field->height();
        for (int line = 0; line < 12; ++line) {
            // Qt's text editors insert U+2028 on Shift+Return by default; the checks after the
            // loop need a plain line feed from the same key.
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            type(field, QStringLiteral("line %1").arg(line));
            QTest::qWait(20);
            // Not strictly greater: once the field stands at its limit, further lines leave the
            // height as it is.
            QVERIFY(field->height() >= last);
            last = field->height();
        }
        // Twelve breaks make thirteen lines, more than fit, so the height has to stop at exactly
        // 160 and the rest goes to the scroll range.
        QCOMPARE(field->height(), 160);
        QVERIFY(field->verticalScrollBar()->maximum() > 0);  // the text scrolls inside
        QVERIFY(!field->verticalScrollBar()->isVisible());
        // A line feed each time, never the line separator; nothing was sent.
        QCOMPARE(std::count(w.composer->prompt().begin(), w.composer->prompt().end(), '\n'), 12);
        QVERIFY(QString::fromStdString(w.composer->prompt()).indexOf(QChar::LineSeparator) < 0);
        QCOMPARE(rig.server.requests.size(), 0);
    }

    void returnSendsTheTrimmedPromptWithTheEffectiveIntent() {
        // One send: the library's files as path and text, the path opened first, the intent chosen
        // and the intent that must reach the server. The last two differ only in the folder case,
        // where Revise is chosen but Write is sent. An empty `then` leaves the selection alone.
        struct Case {
            const char* name;
            std::vector<std::pair<std::string, std::string>> scripts;
            std::string open;
            ScriptIntent chosen;
            std::string then;  // selected after choosing
            ScriptIntent sent;
        } cases[] = {
            {"Write", {{"Talk.txt", "Hello there.\nSecond line."}}, "Talk.txt", ScriptIntent::write, "", ScriptIntent::write},
            {"Revise frames the script", {{"Talk.txt", "Hello there.\nSecond line.\n"}}, "Talk.txt", ScriptIntent::revise,
             "", ScriptIntent::revise},
            {"Continue", {{"Talk.txt", "Hello there."}}, "Talk.txt", ScriptIntent::continuation, "", ScriptIntent::continuation},
            // The page still holds the script's text, which Revise would send.
            {"a folder writes", {{"Talks/A.txt", "Text"}}, "Talks/A.txt", ScriptIntent::revise, "Talks", ScriptIntent::write},
        };
        for (const auto& c : cases) {
            PaneRig rig;
            // With the answer held, the stream can't finish before the wait below sees
            // isStreaming; discard ends it when the case is done.
            rig.holdAnswers();
            rig.open();
            LibraryStore& library = rig.openLibrary(c.scripts, c.open);
            ComposerWindow w(*rig.store, library);
            // Write is where a new composer starts, so it isn't selected here; the comparison that
            // follows proves that start for the Write case.
            if (c.chosen != ScriptIntent::write) w.composer->switcher()->select(c.chosen);
            QCOMPARE(w.composer->intent(), c.chosen);
            // The selection moves only after the intent is chosen, so the folder has to override a
            // choice already made.
            if (!c.then.empty()) library.setSelection(c.then);
            PromptTextView* field = w.composer->field();
            // Two spaces before, one after, and then the line feed from Shift+Return: all of it
            // must be gone from the sent prompt, leaving "Make it shorter".
            type(field, "  Make it shorter ");
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY2(rig.waitUntil([&] { return rig.store->isStreaming(); }), c.name);
            QVERIFY(rig.waitUntil([&] { return rig.server.requests.size() == 1; }));
            // The expected text comes from the builder the app uses, given the trimmed prompt and
            // the intent that counts. The literal checks below keep the test from agreeing with
            // the builder on a wrong frame.
            const auto messages = ScriptPromptBuilder::messages("Make it shorter", library.text(), c.sent);
            QCOMPARE(rig.sentPrompt(), messages[1].content);
            if (c.sent == ScriptIntent::revise) {
                // A find result of 0 means the message begins with the frame, with nothing ahead
                // of it.
                QVERIFY(rig.sentPrompt().find("This is the current script:\n\nHello there.\nSecond line.\n\n") == 0);
            }
            if (c.sent == ScriptIntent::write) QCOMPARE(rig.sentPrompt(), std::string("Make it shorter"));
            // Sent: the field is empty and back at its lowest.
            QCOMPARE(w.composer->prompt(), std::string());
            QCOMPARE(field->toPlainText(), QString());
            QCOMPARE(field->height(), 44);
            rig.store->discard();
        }
    }

    void aBlankPromptSendsNothingAndARefusalKeepsThePrompt() {
        PaneRig rig;
        rig.open();
        ComposerWindow w(*rig.store, rig.openLibrary({{"Talk.txt", "Text"}}, "Talk.txt"));
        PromptTextView* field = w.composer->field();
        type(field, "   ");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(w.composer->prompt(), std::string("   "));  // no line break, nothing cleared
        QVERIFY(!rig.store->isStreaming());
        // The two checks use different tests for emptiness: three spaces count as no prompt for
        // the button, but as text for the placeholder, which would otherwise be drawn over what
        // was typed.
        QVERIFY(!w.composer->sendButton()->isEnabled());
        QVERIFY(!w.composer->placeholder()->isVisible());

        // The flag says a key is stored, but the keyring item is gone: the store refuses.
        quillaro::test::SecretTool::clear(rig.service);
        // Removes the three spaces, so that the prompt kept after the refusal can be compared
        // exactly.
        field->clear();
        type(field, "Write my intro");
        // The composer still offers to send; the refusal comes from the store once the button has
        // been clicked.
        QVERIFY(w.composer->sendButton()->isEnabled());
        QTest::mouseClick(w.composer->sendButton(), Qt::LeftButton);
        QVERIFY(rig.waitUntil([&] { return rig.store->status().has_value(); }));
        QCOMPARE(rig.store->status(), std::optional<std::string>("Add an OpenAI API key in Settings → AI."));
        QVERIFY(!rig.store->draft());
        QCOMPARE(w.composer->prompt(), std::string("Write my intro"));
        QCOMPARE(field->toPlainText(), QStringLiteral("Write my intro"));
        // The status is revealed gradually, and its label's height is worth measuring only when
        // the box is fully open.
        QVERIFY(rig.waitUntil([&] { return w.composer->statusBox()->progress() == 1; }));
        QCOMPARE(w.composer->statusText()->text(), QStringLiteral("Add an OpenAI API key in Settings → AI."));
        KitLabel* status = w.composer->statusText();
        QVERIFY(status->height() >= status->heightForWidth(status->width()));  // never cut off
        QCOMPARE(rig.server.requests.size(), 0);
    }

    // Return during a stalled key lookup must leave the event loop running and the prompt in
    // place; the same press then completes once the keyring answers.
    void aStalledKeyringLeavesTheComposerAnswering() {
        PaneRig rig;
        rig.holdAnswers();
        rig.open();
        ComposerWindow w(*rig.store, rig.openLibrary({{"Talk.txt", "Text"}}, "Talk.txt"));
        PromptTextView* field = w.composer->field();
        type(field, "Write my intro");
        // Held by pointer so that the stall can be ended in the middle of the test by destroying
        // it.
        auto stall = std::make_unique<KeyringStall>();
        QTest::keyClick(field, Qt::Key_Return);
        bool answered = false;
        // A zero timer fires only when control is back in the event loop, so it shows that the
        // window still handles events during the stall.
        QTimer::singleShot(0, [&] { answered = true; });
        QVERIFY(rig.waitUntil([&] { return answered; }));
        QVERIFY(!rig.store->isStreaming());
        QCOMPARE(w.composer->prompt(), std::string("Write my intro"));
        QCOMPARE(rig.server.requests.size(), 0);
        stall.reset();
        QVERIFY(rig.waitUntil([&] { return rig.store->isStreaming(); }));
        // The prompt is cleared once the stream has begun, not when Return is pressed, so a
        // refusal has nothing to restore.
        QCOMPARE(w.composer->prompt(), std::string());
        QVERIFY(rig.waitUntil([&] { return rig.server.requests.size() == 1; }));
        rig.store->discard();
    }

    void ctrlReturnSendsAndStopsOnlyWhileTheButtonIsEnabled() {
        PaneRig rig;
        rig.holdAnswers();
        rig.open("sk-test-key", "");  // no model yet: the store cannot write
        ComposerWindow w(*rig.store, rig.openLibrary({{"Talk.txt", "Text"}}, "Talk.txt"));
        // A shortcut is delivered only in an active window, so the test has to wait for activation
        // before it presses the keys.
        w.host->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.host->window));
        // The keys go to the window rather than the field, to show that the shortcut doesn't
        // depend on typing there.
        QWidget* elsewhere = &w.host->window;
        // The shortcut clicks the button as a click is shown, a moment later.
        w.composer->pick(QStringLiteral("A short product walkthrough"));
        QTest::keyClick(elsewhere, Qt::Key_Return, Qt::ControlModifier);  // disabled: not even a refusal
        // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
        // delayed click the time to show up.
        QTest::qWait(300);
        QVERIFY(!rig.store->status());
        rig.store->setModel("gpt-4o-mini");
        QTest::keyClick(elsewhere, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(rig.waitUntil([&] { return rig.store->isStreaming(); }));
        QCOMPARE(w.composer->prompt(), std::string());
        // Lets the first click finish being shown before the same shortcut is pressed again, now
        // with the button in its stop role.
        QTest::qWait(300);
        QTest::keyClick(elsewhere, Qt::Key_Return, Qt::ControlModifier);  // now it stops
        QVERIFY(rig.waitUntil([&] { return rig.store->status() == std::optional<std::string>("Stopped."); }));
    }

    void chipsFillThePromptAndFollowTheEffectiveIntent() {
        PaneRig rig;
        rig.open();
        LibraryStore& library = rig.openLibrary({{"Talk.txt", "Text"}, {"Empty.txt", " \n"}}, "Talk.txt");
        ComposerWindow w(*rig.store, library);
        type(w.composer->field(), "Something else");
        QCOMPARE(w.composer->chips()->chips().size(), 3u);
        // The chip replaces "Something else" rather than adding to it, and only fills the field:
        // no request follows.
        QTest::mouseClick(w.composer->chips()->chips()[1], Qt::LeftButton);
        QCOMPARE(w.composer->prompt(), std::string("A short product walkthrough"));
        QCOMPARE(rig.server.requests.size(), 0);
        w.composer->switcher()->select(ScriptIntent::revise);
        QCOMPARE(w.composer->chips()->chips().size(), 4u);
        QCOMPARE(w.composer->chips()->intent(), ScriptIntent::revise);
        // The three of Write fade out together where they stood, and then go.
        QCOMPARE(w.composer->chips()->leaving().size(), 3u);
        // A chip that is fading out must not take a click, or it could fill the prompt with a
        // suggestion for the intent just left.
        QVERIFY(w.composer->chips()->leaving()[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(rig.waitUntil([&] { return w.composer->chips()->leaving().empty(); }));
        // A script with only white space: Revise stays chosen but Write is what counts.
        library.setSelection("Empty.txt");
        QCOMPARE(w.composer->intent(), ScriptIntent::revise);
        QCOMPARE(w.composer->effectiveIntent(), ScriptIntent::write);
        QCOMPARE(w.composer->chips()->chips().size(), 3u);
        // Segment 1 is Revise: it is disabled while it remains the choice, so the chosen intent
        // and the enabled segments have to be read separately.
        QVERIFY(!w.composer->switcher()->isSegmentEnabled(1));
        w.composer->field()->clear();
        // Revise is still chosen here, so this wording shows that the placeholder follows the
        // effective intent, as the chips do.
        QCOMPARE(w.composer->placeholder()->text(), QStringLiteral("Describe the script you want…"));
    }

    void aScreenReaderFindsEachIntentAndWhichIsSelected() {
        PaneRig rig;
        rig.open();
        LibraryStore& library = rig.openLibrary({{"Talk.txt", "Text"}, {"Empty.txt", ""}}, "Talk.txt");
        ComposerWindow w(*rig.store, library);
        IntentSwitcher& switcher = *w.composer->switcher();
        QAccessibleInterface* segments = QAccessible::queryAccessibleInterface(&switcher);
        QVERIFY(segments);
        QCOMPARE(segments->childCount(), 3);
        // Collects the names of all selected segments, so comparing with a list of one proves both
        // which is selected and that no other is.
        const auto selected = [&] {
            QStringList names;
            for (int i = 0; i < segments->childCount(); ++i) {
                if (segments->child(i)->state().selected) names << segments->child(i)->text(QAccessible::Name);
            }
            return names;
        };
        QCOMPARE(segments->child(2)->text(QAccessible::Name), QStringLiteral("Continue"));
        QCOMPARE(selected(), QStringList{QStringLiteral("Write")});
        // Pressed like a click: the selection moves, and only the pressed one carries it.
        segments->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(switcher.intent(), ScriptIntent::revise);
        QCOMPARE(selected(), QStringList{QStringLiteral("Revise")});
        // Accessible rectangles are in screen coordinates, so the segment's centre is mapped to
        // global before the two are compared.
        QVERIFY(segments->child(1)->rect().contains(switcher.mapToGlobal(switcher.segmentRect(1).center())));
        // This compares pointers: looking up a child by position must give the same interface
        // object as looking it up by index.
        QCOMPARE(segments->childAt(segments->child(2)->rect().center().x(), segments->child(2)->rect().center().y()),
                 segments->child(2));
        // Without script text Continue is unavailable, and pressing it changes nothing.
        library.setSelection("Empty.txt");
        QVERIFY(segments->child(2)->state().disabled);
        QVERIFY(!segments->child(0)->state().disabled);
        segments->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // What a screen reader hears as selected is the chosen intent, which an empty script
        // doesn't change.
        QCOMPARE(switcher.intent(), ScriptIntent::revise);
        QCOMPARE(selected(), QStringList{QStringLiteral("Revise")});
    }

    void screenshotsOfEachState() {
        PaneRig rig;
        // No key: the notice over a dimmed box.
        rig.open("", "");
        {
            // This window lives in its own scope, so it is gone before the rig is opened again
            // with a key.
            ComposerWindow w(*rig.store, rig.openLibrary({{"Talk.txt", "Text"}}, "Talk.txt"));
            QVERIFY(w.composer->noticeBox()->isVisible());
            QCOMPARE(w.composer->boxOpacity(), 0.55);
            QVERIFY(!w.composer->promptBox()->isEnabled());
            QVERIFY(!w.composer->chips()->isEnabled());
            // The link must answer although the prompt box and the chips are disabled.
            QTest::mouseClick(w.composer->notice()->link(), Qt::LeftButton);
            QCOMPARE(w.settingsOpened, 1);
            // Waits for the chips to finish appearing, so that the pictures show a settled state.
            QVERIFY(rig.waitUntil([&] { return !w.composer->chips()->entering(); }));
            const auto shots = captureLightAndDark(w.host->window, "ai", "composer-no-key");
            // The notice's tint over what lies behind it, and its sentence in the secondary colour.
            const QRect notice(w.composer->notice()->mapTo(&w.host->window, QPoint()), w.composer->notice()->size());
            for (const auto& [image, scheme] : {std::pair{shots.light, AppAppearanceScheme::light},
                                                std::pair{shots.dark, AppAppearanceScheme::dark}}) {
                // Samples 6 points above the notice for the background; the next check samples 3
                // points inside its top edge and expects the translucent fill laid over that
                // colour. Both are taken at half the width, clear of the corners.
                const QColor behind = colourAt(image, notice.topLeft() + QPoint(notice.width() / 2, -6));
                QVERIFY(sameColour(colourAt(image, notice.topLeft() + QPoint(notice.width() / 2, 3)),
                                   over(AppPalette::fill.resolved(scheme), behind), 3));
                // Text edges are smoothed, so few pixels have the exact colour; the check counts
                // those within a tolerance of 40 and asks for more than 30.
                QVERIFY(pixelsLike(image, notice, AppPalette::secondary.resolved(scheme), 40) > 30);
            }
        }
        rig.open();
        for (const QSize size : {QSize(340, 420), QSize(600, 420)}) {
            ComposerWindow w(*rig.store, rig.openLibrary({{"Talk.txt", "Text"}}, "Talk.txt"), size);
            QVERIFY(!w.composer->noticeBox()->isVisible());
            w.composer->switcher()->select(ScriptIntent::revise);
            QVERIFY(rig.waitUntil([&] { return !w.composer->chips()->entering(); }));
            // The width is part of the name, so the second size doesn't overwrite the first one's
            // pictures.
            const QString name = QStringLiteral("composer-revise-%1").arg(size.width());
            const auto shots = captureLightAndDark(w.host->window, "ai", name);
            // The box's face and the placeholder drawn in the faint colour.
            const QRect box(w.composer->promptBox()->mapTo(&w.host->window, QPoint()), w.composer->promptBox()->size());
            for (const auto& [image, scheme] : {std::pair{shots.light, AppAppearanceScheme::light},
                                                std::pair{shots.dark, AppAppearanceScheme::dark}}) {
                QVERIFY(sameColour(colourAt(image, box.topLeft() + QPoint(20, box.height() - 6)),
                                   AppPalette::window.resolved(scheme), 4));
                QVERIFY(pixelsLike(image, box, AppPalette::faint.resolved(scheme), 40) > 30);
            }
            // Every chip lies inside the composer: nothing is clipped at 340.
            for (SuggestionChip* chip : w.composer->chips()->chips()) {
                QVERIFY(chip->geometry().right() <= w.composer->chips()->width());
                // A chip narrower than its size hint would have its text squeezed, even while it
                // lies inside the composer.
                QVERIFY(chip->width() >= chip->sizeHint().width());
            }
        }
        // Streaming in a composer (the pane would show the review): the stop button.
        rig.holdAnswers();
        ComposerWindow w(*rig.store, rig.openLibrary({{"Talk.txt", "Text"}}, "Talk.txt"));
        // Starts the stream on the store directly, so the composer has to pick up the state from
        // the store and not from its own send. With the answers held, the call returns while the
        // stream is still running.
        QCoro::waitFor(rig.store->generate("Write", std::nullopt, ScriptIntent::write));
        QCOMPARE(w.composer->sendButton()->symbol().name(), std::string_view("stop.circle.fill"));
        QVERIFY(w.composer->field()->isReadOnly());
        QVERIFY(!w.composer->switcher()->isEnabled());
        QVERIFY(rig.waitUntil([&] { return w.composer->statusBox()->progress() == 1; }));
        QVERIFY(w.composer->statusSpinner()->isVisible());
        QCOMPARE(w.composer->statusText()->text(), QStringLiteral("Writing…"));
        captureLightAndDark(w.host->window, "ai", "composer-streaming");
        QTest::mouseClick(w.composer->sendButton(), Qt::LeftButton);  // stops
        // Read without waiting: a click on the stop button takes effect at once, unlike the
        // shortcut, whose click comes a moment later.
        QCOMPARE(rig.store->status(), std::optional<std::string>("Stopped."));
    }
};

// Supplies the program's main. The class with Q_OBJECT is declared in a .cpp file, so the moc
// output has to be included after it, or its meta-object would be undefined at link time.
QUILLARO_WIDGET_TEST_MAIN(PromptComposerTests)
#include "PromptComposerTests.moc"
