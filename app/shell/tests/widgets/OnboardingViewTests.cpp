// The onboarding sheet's content over the real session and model store: what the primary button
// does on each step and condition, the footer, the step transitions, the welcome words, the
// dots, the two switches of its steps, and a picture of every step.

#include <QAccessible>
#include <QCheckBox>
#include <QProgressBar>
#include <QTest>
#include <QTextBlock>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/SheetButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/AssistantsStep.h"
#include "quillaro/shell/EmphasisLabel.h"
#include "quillaro/shell/Ledger.h"
#include "quillaro/shell/MicrophoneStep.h"
#include "quillaro/shell/ModelChoice.h"
#include "quillaro/shell/ReadyStep.h"
#include "quillaro/shell/StepDots.h"
#include "quillaro/shell/WelcomeStep.h"
#include "support/OnboardingRig.h"

using namespace quillaro;
using namespace quillaro::test;
using quillaro::testing::OnboardingRig;
using Step = OnboardingState::Step;
using A = MicrophoneAccess;
using Installs = OnboardingRig::Installs;

// Types used as table columns and read back with QFETCH have to be known to Qt's metatype system,
// declared outside any namespace and with their full names.
Q_DECLARE_METATYPE(quillaro::OnboardingState::Step)
Q_DECLARE_METATYPE(quillaro::MicrophoneAccess)
Q_DECLARE_METATYPE(quillaro::testing::OnboardingRig::Installs)

namespace {

bool loading(const CuelineSession& session) { return std::holds_alternative<session_phase::Loading>(session.phase()); }

// Whether any request to the server carried the event.
bool heard(const quillaro::testing::LocalHttpServer& server, const std::string& event) {
    // Looks through what has arrived so far and does not wait, so a false result speaks for this
    // moment. A body without an event yields null, which equals no name; a body that is not JSON
    // would make parse throw.
    for (const auto& request : server.requests) {
        if (json::parse(request.body.toStdString())["event"] == event) return true;
    }
    return false;
}

}  // namespace

// Each test makes its own rig, sets up the model, access and step on it, and calls make last,
// because the view opens on whatever step the state is at. From there the tests click the view's
// own buttons and compare the view with the rig's state, counters and stored values.
class OnboardingViewTests : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the starting step, the model and microphone conditions, and then what one
    // press must lead to: the button's words before and after, the step reached and the number of
    // access requests.
    void thePrimaryButtonActsByStepAndCondition_data() {
        QTest::addColumn<Step>("start");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<Installs>("installs");
        QTest::addColumn<A>("access");
        QTest::addColumn<A>("afterRequest");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Step>("after");
        QTest::addColumn<QString>("titleAfter");
        QTest::addColumn<int>("requests");
        const A yes = A::authorized, no = A::denied;
        QTest::newRow("welcome") << Step::welcome << false << Installs::real << yes << yes << "Continue" << Step::model
                                 << "Download" << 0;
        // An installation would fail in this row, so reaching the microphone step shows that none
        // was needed.
        QTest::newRow("model, installed") << Step::model << true << Installs::failing << yes << yes << "Continue"
                                          << Step::microphone << "Continue" << 0;
        // A failure keeps the step and the title as they were, so Download can be pressed again.
        QTest::newRow("model, the installation fails") << Step::model << false << Installs::failing << yes << yes
                                                       << "Download" << Step::model << "Download" << 0;
        QTest::newRow("model, the installation works") << Step::model << false << Installs::real << yes << yes
                                                       << "Download" << Step::microphone << "Continue" << 0;
        // Asking would end in a refusal here, so moving on with a count of 0 shows that granted
        // access is not asked for again.
        QTest::newRow("microphone, granted") << Step::microphone << false << Installs::real << yes << no << "Continue"
                                             << Step::assistants << "Continue" << 0;
        QTest::newRow("microphone, asked and granted") << Step::microphone << false << Installs::real << no << yes
                                                       << "Allow Microphone" << Step::assistants << "Continue" << 1;
        // The step does not move on after a refusal, but the request is still counted.
        QTest::newRow("microphone, asked and refused") << Step::microphone << false << Installs::real << no << no
                                                       << "Allow Microphone" << Step::microphone << "Allow Microphone" << 1;
        // Access is denied in this row and does not hold back the steps after the microphone.
        QTest::newRow("assistants") << Step::assistants << false << Installs::real << no << no << "Continue"
                                    << Step::ready << "Start Reading" << 0;
    }

    void thePrimaryButtonActsByStepAndCondition() {
        QFETCH(Step, start);
        QFETCH(bool, installed);
        QFETCH(Installs, installs);
        QFETCH(A, access);
        QFETCH(A, afterRequest);
        QFETCH(QString, title);
        QFETCH(Step, after);
        QFETCH(QString, titleAfter);
        QFETCH(int, requests);
        OnboardingRig rig;
        if (installed) rig.installModel(SpeechModel::lowLatency);
        rig.installs = installs;
        rig.access = access;
        rig.afterRequest = afterRequest;
        // Lets the session take in the access set above before the view is built on it.
        rig.session->refreshMicrophoneAccess();
        rig.moveTo(start);
        OnboardingView& view = rig.make();
        QCOMPARE(view.primary()->text(), title);
        // What the footer offers at every moment of a load.
        std::vector<std::pair<bool, bool>> whileLoading;
        // The buttons are sampled inside the signal, because a short load could begin and end
        // between two looks from outside.
        connect(rig.session.get(), &CuelineSession::phaseChanged, &view, [&] {
            if (loading(*rig.session)) whileLoading.emplace_back(view.primary()->isEnabled(), view.backButton()->isEnabled());
        });
        const bool installing = start == Step::model && !installed;
        QTest::mouseClick(view.primary(), Qt::LeftButton);
        // When a row installs, the wait first needs a recorded moment of loading. Without that,
        // the failing row would pass at once: the session is not loading yet and the step is
        // already the expected one. A real installation gets up to a minute.
        QVERIFY(waitUntil(
            [&] { return (!installing || !whileLoading.empty()) && !loading(*rig.session) && rig.state.step() == after; },
            60000));
        QApplication::processEvents();
        QCOMPARE(rig.state.step(), after);
        QCOMPARE(view.primary()->text(), titleAfter);
        QCOMPARE(rig.requests, requests);
        // Arriving at the ready step calls back once; the other rows must not call at all.
        QCOMPARE(rig.readies, after == Step::ready ? 1 : 0);
        // Rows without an installation leave this list empty, so the check that it is not empty
        // follows separately for those that install.
        for (const auto& [primary, back] : whileLoading) {
            QVERIFY2(!primary && !back, "both buttons wait for the load");
        }
        if (start == Step::model && !installed) {
            QVERIFY2(!whileLoading.empty(), "the installation ran");
            // The step has to show the failure in visible words, and the button has to work again
            // for another try.
            if (installs == Installs::failing) {
                auto* step = qobject_cast<ModelStep*>(view.stage()->current());
                QVERIFY(step);
                QCOMPARE(step->status().kind, ModelStatusLine::Kind::failed);
                QVERIFY(step->statusText()->isVisible());
                QVERIFY(view.primary()->isEnabled());
            } else {
                // Asks the inventory itself, so the result does not rest on what the view reports.
                QVERIFY(ModelInventory::state(SpeechModel::lowLatency).isInstalled());
            }
        }
    }

    void startReadingStoresTheFlagAndClosesTheSheet() {
        OnboardingRig rig;
        rig.moveTo(Step::ready);
        OnboardingView& view = rig.make();
        QCOMPARE(view.primary()->text(), QStringLiteral("Start Reading"));
        QTest::mouseClick(view.primary(), Qt::LeftButton);
        // A missing key gives an empty value, which is not equal to Json(true), so this also
        // proves that the flag was written.
        QVERIFY(rig.home.defaults.value(OnboardingState::completedKey) == Json(true));
        // The view asks for the close through the rig and leaves its own step alone.
        QCOMPARE(rig.closes, 1);
        QCOMPARE(rig.state.step(), Step::ready);
        // Pressing the button ends the onboarding but does not count as a reading that has begun.
        QVERIFY(!heard(rig.server, "reading_started"));
    }

    void backIsGoneOnTheFirstStepAndTheDotsStayCentred() {
        OnboardingRig rig;
        OnboardingView& view = rig.make();
        QVERIFY(!view.backButton()->isVisible());
        QVERIFY(!view.backButton()->isEnabled());
        // The slot keeps its width while the button in it is hidden. If it shrank, the dots would
        // move as soon as Back appeared.
        QCOMPARE(view.backSlot()->width(), OnboardingView::slotWidth);
        const Screenshots shots = captureLightAndDark(view, "shell", "onboarding-welcome");
        // A widget's own position is relative to its parent, so it is mapped into the view, which
        // is also what the pictures show.
        const QRect dots(view.dots()->mapTo(&view, QPoint(0, 0)), view.dots()->size());
        // Equal margins written without a division, so no rounding can hide a shift. In a view 640
        // wide, dots 74 wide start at 283, and 283 * 2 + 74 = 640.
        QCOMPARE(dots.left() * 2 + dots.width(), view.width());
        // The wide capsule of the first step, in the strong colour, left of centre.
        const QPoint wide(dots.left() + 11, dots.center().y());
        // The capsule is 22 wide, so a point 11 in from the left is its middle, well away from the
        // rounded ends.
        QVERIFY(sameColour(colourAt(shots.light, wide), AppPalette::accent.resolved(AppAppearanceScheme::light), 8));
        QVERIFY(sameColour(colourAt(shots.dark, wide), AppPalette::accent.resolved(AppAppearanceScheme::dark), 8));
        // Nothing drawn where Back would be.
        const QPoint backArea(view.backSlot()->mapTo(&view, QPoint(30, view.backSlot()->height() / 2)));
        QVERIFY(sameColour(colourAt(shots.light, backArea), AppPalette::window.resolved(AppAppearanceScheme::light), 0));

        QTest::mouseClick(view.primary(), Qt::LeftButton);
        QVERIFY(view.backButton()->isVisible());
        QVERIFY(view.backButton()->isEnabled());
        // Back has appeared by now, and the dots have not moved.
        QCOMPARE(view.dots()->mapTo(&view, QPoint(0, 0)).x(), dots.left());
    }

    void stepsSlideByDirectionAndCrossFadeUnderReduceMotion() {
        OnboardingRig rig;
        OnboardingView& view = rig.make();
        QTest::mouseClick(view.primary(), Qt::LeftButton);
        QCOMPARE(view.stage()->transition(), StepStage::Transition::forward);
        QVERIFY(view.stage()->motion().isRunning());
        // Qt gives the duration as a bare number of milliseconds, so it is wrapped before the two
        // are compared.
        QCOMPARE(std::chrono::milliseconds(view.stage()->motion().animation().duration()), Motion::standard().duration);
        // Read straight after the click, while the slide has hardly begun. The page's parent is
        // what moves, so its x is the one to look at.
        QVERIFY2(view.stage()->current()->parentWidget()->x() > 0, "it comes in from the trailing edge");
        QVERIFY(view.stage()->leaving());
        QVERIFY(view.stage()->leaving()->parentWidget()->x() <= 0);
        QVERIFY(waitUntil([&] { return !view.stage()->motion().isRunning(); }, 5000));
        QCOMPARE(view.stage()->current()->parentWidget()->x(), 0);
        // The old page is let go when the motion ends, so leaving() is null between transitions.
        QVERIFY(!view.stage()->leaving());

        QTest::mouseClick(view.backButton(), Qt::LeftButton);
        QCOMPARE(rig.state.step(), Step::welcome);
        QCOMPARE(view.stage()->transition(), StepStage::Transition::back);
        QVERIFY2(view.stage()->current()->parentWidget()->x() < 0, "back comes in from the leading edge");

        // The variable is read when a transition starts, so setting it now affects a view that was
        // built before. It is set after the two slides, which need normal motion.
        ScopedEnvironment environment;
        environment.set("QUILLARO_REDUCE_MOTION", "1");
        // Pressed without waiting for the slide back to finish: a new step may interrupt a running
        // transition.
        QTest::mouseClick(view.primary(), Qt::LeftButton);
        QCOMPARE(view.stage()->transition(), StepStage::Transition::crossFade);
        QCOMPARE(std::chrono::milliseconds(view.stage()->motion().animation().duration()), Motion::reduced().duration);
        // A cross fade moves nothing, so the new page stands at 0 from its first moment, even
        // after an interrupted slide.
        QCOMPARE(view.stage()->current()->parentWidget()->x(), 0);
    }

    void onReadyIsCalledOncePerArrivalAndNeverForTheFirstStep() {
        OnboardingRig rig;
        rig.moveTo(Step::ready);
        OnboardingView& first = rig.make();
        // The view was made on the ready step. Opening there is not an arrival, so nothing has
        // been called.
        QCOMPARE(rig.readies, 0);
        QTest::mouseClick(first.backButton(), Qt::LeftButton);
        QCOMPARE(rig.readies, 0);
        QTest::mouseClick(first.primary(), Qt::LeftButton);
        QCOMPARE(rig.readies, 1);
        QTest::mouseClick(first.backButton(), Qt::LeftButton);
        QTest::mouseClick(first.primary(), Qt::LeftButton);
        // The second arrival counts again. Callers that want something to happen once have to
        // remember that themselves.
        QCOMPARE(rig.readies, 2);
    }

    void theWelcomeWordsLightOnTheTimelineAndStartAgainOnReturn() {
        OnboardingRig rig;
        OnboardingView& view = rig.make();
        // Looked up afresh on each call, since leaving the welcome step and returning can put
        // another card on the stage.
        const auto card = [&] { return qobject_cast<WelcomeStep*>(view.stage()->current())->card(); };
        // The three colours of a word: being read, already read, and still ahead, the last a white
        // at 34 percent.
        const QColor reading = QColor::fromRgbF(1.0, 0.78, 0.36);
        const QColor read = QColor::fromRgbF(0.42, 0.32, 0.19);
        const QColor ahead = QColor::fromRgbF(1, 1, 1, 0.34);
        QCOMPARE(card()->words().size(), 13);
        QCOMPARE(card()->spoken(), 0);
        QCOMPARE(card()->wordColour(0), ahead);
        // The first word lights at 0.4 seconds: 0.39 is still too early, and the next hundredth
        // brings the count to 1.
        rig.timeline->advanceSeconds(0.39);
        QCOMPARE(card()->spoken(), 0);
        rig.timeline->advanceSeconds(0.01);
        QCOMPARE(card()->spoken(), 1);
        QCOMPARE(card()->wordColour(0), reading);
        QCOMPARE(card()->wordColour(1), ahead);
        // Two more words at 0.17 seconds each make three at 0.74 seconds. Words 0 and 1 are then
        // read, word 2 is being read and word 3 is ahead.
        rig.timeline->advanceSeconds(0.17 * 2);
        QCOMPARE(card()->spoken(), 3);
        QCOMPARE(card()->wordColour(0), read);
        QCOMPARE(card()->wordColour(1), read);
        QCOMPARE(card()->wordColour(2), reading);
        QCOMPARE(card()->wordColour(3), ahead);
        const Screenshots shots = captureLightAndDark(view, "shell", "onboarding-welcome-reading");
        // "There" already read, in the dim amber, on the card's black.
        const QPoint firstWord = card()->mapTo(&view, QPoint(18, 18));
        // Where the letters fall depends on the font, so an area of 40 by 20 pixels is searched
        // for a single amber one. The colour of a read word has red near 107 and blue near 48, a
        // difference of 59, while black or grey gives none; 40 lies between them.
        bool amber = false;
        for (int x = 0; x < 40 && !amber; ++x) {
            for (int y = 0; y < 20 && !amber; ++y) {
                const QColor c = colourAt(shots.dark, firstWord + QPoint(x, y));
                amber = c.red() > c.blue() + 40;
            }
        }
        QVERIFY(amber);
        // Far more time than the remaining words need. The count stops at 13, and the last word
        // keeps the reading colour because no word follows it.
        rig.timeline->advanceSeconds(5);
        QCOMPARE(card()->spoken(), 13);
        QCOMPARE(card()->wordColour(12), reading);
        // Nothing may stay scheduled after the last word, or the card would go on using the
        // timeline for no change.
        QCOMPARE(rig.timeline->pending(), std::size_t(0));

        QTest::mouseClick(view.primary(), Qt::LeftButton);
        QTest::mouseClick(view.backButton(), Qt::LeftButton);
        // Coming back starts the words from nothing, with the same 0.4 seconds before the first.
        QCOMPARE(card()->spoken(), 0);
        rig.timeline->advanceSeconds(0.4);
        QCOMPARE(card()->spoken(), 1);
    }

    void theDotsReadAsOneElementAndFollowTheStep() {
        OnboardingRig rig;
        OnboardingView& view = rig.make();
        StepDots* dots = view.dots();
        // Asks the way a screen reader does. Without an accessible interface the name is empty and
        // the comparison fails.
        const auto name = [&] {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(dots);
            return element ? element->text(QAccessible::Name) : QString();
        };
        QCOMPARE(name(), QStringLiteral("Step 1 of 5"));
        // One capsule of 22 and four dots of 7 make 50, and four gaps of 6 bring the width to 74.
        QCOMPARE(dots->size(), QSize(74, 7));
        QCOMPARE(dots->dotRect(Step::welcome).width(), 22.0);
        QCOMPARE(dots->dotColour(Step::model), AppPalette::hairline.resolved());
        QTest::mouseClick(view.primary(), Qt::LeftButton);
        QVERIFY(dots->motion().isRunning());
        // Widths change gradually, so exact numbers hold only when the motion has ended.
        QVERIFY(waitUntil([&] { return !dots->motion().isRunning(); }, 5000));
        QCOMPARE(name(), QStringLiteral("Step 2 of 5"));
        QCOMPARE(dots->dotRect(Step::welcome).width(), 7.0);
        QCOMPARE(dots->dotRect(Step::model).width(), 22.0);
        // The first dot has shrunk to 7, and a gap of 6 after it puts the second at 13. The total
        // width stays the same.
        QCOMPARE(dots->dotRect(Step::model).left(), 13.0);
        const QColor strong = AppPalette::accent.resolved();
        QCOMPARE(dots->dotColour(Step::model), strong);
        // A step already passed keeps the strong colour, faded to 0.45, which sets it apart from
        // the hairline of a step ahead.
        QCOMPARE(dots->dotColour(Step::welcome), KitPaint::faded(strong, 0.45));
        // Moves the state directly, with no click, so the dots are seen to follow the state and
        // not the button. Three moves lead from step 2 to step 5.
        rig.state.goForward();
        rig.state.goForward();
        rig.state.goForward();
        QVERIFY(waitUntil([&] { return !dots->motion().isRunning(); }, 5000));
        QCOMPARE(name(), QStringLiteral("Step 5 of 5"));
        // In a QRectF the right edge is left plus width, so the last capsule ends exactly at the
        // full 74.
        QCOMPARE(dots->dotRect(Step::ready).right(), 74.0);
    }

    void theModelStepListsTheOtherModelsOnRequest() {
        OnboardingRig rig;
        // Set before the view is made, so the step opens with a chosen model that is not the
        // recommended one.
        rig.settings.setModel(SpeechModel::balanced);
        rig.hasRoom = false;
        rig.moveTo(Step::model);
        OnboardingView& view = rig.make();
        auto* step = qobject_cast<ModelStep*>(view.stage()->current());
        QVERIFY(step->choice(SpeechModel::lowLatency)->isVisible());
        QVERIFY2(!step->choice(SpeechModel::balanced)->isVisible(), "the chosen row stays hidden until asked for");
        // The recommended row is visible but not marked, because the choice is still Balanced.
        QVERIFY(!step->choice(SpeechModel::lowLatency)->isChosen());
        QCOMPARE(step->choice(SpeechModel::lowLatency)->title(), QStringLiteral("Low latency — recommended"));
        QCOMPARE(step->toggle()->text(), QStringLiteral("Show other models"));
        QCOMPARE(step->status().kind, ModelStatusLine::Kind::lowDisk);
        // The line speaks of the chosen model even while its row is hidden.
        QCOMPARE(step->statusText()->text(), QStringLiteral("Not much room left on this disk — Balanced needs about 37 MB."));
        captureLightAndDark(view, "shell", "onboarding-model-low-disk");

        QTest::mouseClick(step->toggle(), Qt::LeftButton);
        QVERIFY(rig.state.showsAllModels());
        QVERIFY(step->choice(SpeechModel::balanced)->isVisible());
        QVERIFY(step->choice(SpeechModel::balanced)->isChosen());
        QCOMPARE(step->toggle()->text(), QStringLiteral("Fewer options"));
        QCOMPARE(step->choice(SpeechModel::accurate)->title(), QStringLiteral("Accurate"));

        // Choosing an installed model turns the button into Continue.
        rig.hasRoom = true;
        rig.installModel(SpeechModel::lowLatency);
        // Low latency is installed now, but Balanced is still the choice and is missing, so the
        // button does not change yet.
        QCOMPARE(view.primary()->text(), QStringLiteral("Download"));
        QTest::mouseClick(step->choice(SpeechModel::lowLatency), Qt::LeftButton);
        QCOMPARE(rig.settings.model(), SpeechModel::lowLatency);
        QVERIFY(rig.state.installed());
        QCOMPARE(view.primary()->text(), QStringLiteral("Continue"));
        QCOMPARE(step->status().kind, ModelStatusLine::Kind::ready);
        captureLightAndDark(view, "shell", "onboarding-model");
        // A choice that is not installed turns the button back into Download.
        QTest::mouseClick(step->choice(SpeechModel::accurate), Qt::LeftButton);
        QCOMPARE(view.primary()->text(), QStringLiteral("Download"));
    }

    void whileAModelLoadsOnlyTheRowsCanBePressed() {
        OnboardingRig rig;
        rig.installs = Installs::held;
        // Held before the press, so the load cannot finish while the disabled controls are being
        // checked.
        rig.held.holdLoads();
        rig.moveTo(Step::model);
        OnboardingView& view = rig.make();
        auto* step = qobject_cast<ModelStep*>(view.stage()->current());
        QTest::mouseClick(view.primary(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return loading(*rig.session); }, 5000));
        QVERIFY(!view.primary()->isEnabled());
        QVERIFY(!view.backButton()->isEnabled());
        QVERIFY(!step->toggle()->isEnabled());
        QCOMPARE(step->status().kind, ModelStatusLine::Kind::preparing);
        QVERIFY(step->progress()->isVisible());
        captureLightAndDark(view, "shell", "onboarding-model-loading");
        // The toggle is disabled during a load, so the full list is opened through the state
        // instead.
        rig.state.setShowsAllModels(true);
        QTest::mouseClick(step->choice(SpeechModel::accurate), Qt::LeftButton);
        // Rows stay usable during a load, and a press changes the stored choice at once.
        QCOMPARE(rig.settings.model(), SpeechModel::accurate);
        rig.held.releaseLoads();
        QVERIFY(waitUntil([&] { return !loading(*rig.session); }, 5000));
        QVERIFY(view.primary()->isEnabled());
        // The end of a load does not by itself move the step on; with no model in the folder, the
        // view stays and offers the button again.
        QVERIFY2(rig.state.step() == Step::model, "the fake loaded nothing into the model folder");
    }

    void theMicrophoneStepOffersTheSoundSettingsOnlyWhileRefused() {
        OnboardingRig rig;
        rig.access = A::denied;
        rig.session->refreshMicrophoneAccess();
        rig.moveTo(Step::microphone);
        OnboardingView& view = rig.make();
        auto* step = qobject_cast<MicrophoneStep*>(view.stage()->current());
        QCOMPARE(step->detail()->text(), QStringLiteral("Microphone access is turned off for Quillaro"));
        QVERIFY(step->settingsButton()->isVisible());
        QCOMPARE(step->settingsButton()->text(), QStringLiteral("Open Sound Settings"));
        captureLightAndDark(view, "shell", "onboarding-microphone-denied");
        QTest::mouseClick(step->settingsButton(), Qt::LeftButton);
        QCOMPARE(rig.settingsOpened, 1);
        // Opening the settings must not ask for access as well.
        QCOMPARE(rig.requests, 0);

        // Allowed in the desktop's settings while the step was away.
        step->hide();
        rig.access = A::authorized;
        // The new access is set while the step is hidden, and the test does not refresh the
        // session itself. Showing the step has to do it, as the next check confirms.
        step->show();
        QCOMPARE(rig.session->microphone(), A::authorized);
        QCOMPARE(step->title()->text(), QStringLiteral("Microphone access granted"));
        QVERIFY(!step->settingsButton()->isVisible());
        // The words of the primary button follow the same change, without a new view.
        QCOMPARE(view.primary()->text(), QStringLiteral("Continue"));
        captureLightAndDark(view, "shell", "onboarding-microphone");
    }

    void theAssistantsStepWritesOnlyTheSharingSwitchAtOnce() {
        OnboardingRig rig;
        rig.moveTo(Step::assistants);
        OnboardingView& view = rig.make();
        auto* step = qobject_cast<AssistantsStep*>(view.stage()->current());
        QVERIFY(!step->sharing()->isChecked());
        QCOMPARE(step->points().size(), std::size_t(3));
        QCOMPARE(step->points()[1]->text()->plainText(),
                 QStringLiteral("Drafts arrive here. Ask for a ninety second version and it turns up in your library, "
                                "ready to read."));
        const Screenshots shots = captureLightAndDark(view, "shell", "onboarding-assistants");
        Q_UNUSED(shots);
        // A check box reacts on its box and label, while its middle may be empty space. The click
        // therefore goes 8 pixels in from the left, at half height.
        QTest::mouseClick(step->sharing(), Qt::LeftButton, {}, QPoint(8, step->sharing()->height() / 2));
        QVERIFY(rig.home.defaults.value(MCPStore::enabledKey) == Json(true));
        QVERIFY(rig.mcp.isEnabled());
        // An empty value means the key was never written, which is not the same as a stored false.
        // Turning on sharing must leave the permission to write undecided.
        QVERIFY(rig.home.defaults.value(MCPStore::allowsWritesKey) == std::nullopt);
        QTest::mouseClick(view.primary(), Qt::LeftButton);
        QVERIFY(rig.home.defaults.value(MCPStore::enabledKey) == Json(true));
        QTest::mouseClick(view.backButton(), Qt::LeftButton);
        // The earlier step was left behind when the view moved on, so the pointer is fetched again
        // before it is used.
        step = qobject_cast<AssistantsStep*>(view.stage()->current());
        QVERIFY2(step->sharing()->isChecked(), "the switch shows the store");
        QTest::mouseClick(step->sharing(), Qt::LeftButton, {}, QPoint(8, step->sharing()->height() / 2));
        // Switching off stores false and does not remove the key; the key for writes is still
        // untouched.
        QVERIFY(rig.home.defaults.value(MCPStore::enabledKey) == Json(false));
        QVERIFY(rig.home.defaults.value(MCPStore::allowsWritesKey) == std::nullopt);
    }

    void theBoldLeadInsAreBoldAndTheRestPlain() {
        OnboardingRig rig;
        rig.moveTo(Step::assistants);
        OnboardingView& view = rig.make();
        auto* step = qobject_cast<AssistantsStep*>(view.stage()->current());
        const QTextDocument& document = step->points()[0]->text()->document();
        const QTextBlock block = document.firstBlock();
        // Qt splits a block into fragments where the character format changes, so a bold opening
        // and a plain rest give exactly two.
        std::vector<std::pair<QString, bool>> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            fragments.emplace_back(it.fragment().text(), it.fragment().charFormat().fontWeight() >= QFont::Bold);
        }
        QCOMPARE(fragments.size(), std::size_t(2));
        QCOMPARE(fragments[0].first, QStringLiteral("It already knows your material."));
        QVERIFY(fragments[0].second);
        QVERIFY(!fragments[1].second);
        // Long texts wrap: the row is taller than one line.
        QVERIFY(step->points()[0]->text()->height() > 1.5 * QFontMetrics(step->points()[0]->text()->font()).height());
    }

    void theConsentStopsAndStartsTheClientOnlyOnAChange() {
        OnboardingRig rig;
        rig.moveTo(Step::ready);
        OnboardingView& view = rig.make();
        auto* step = qobject_cast<ReadyStep*>(view.stage()->current());
        QVERIFY2(step->consent()->isChecked(), "on while nothing is stored");
        captureLightAndDark(view, "shell", "onboarding-ready");
        // The client has to be running, or there would be nothing for the switch to stop.
        rig.analytics.start();
        rig.analytics.capture(TelemetryEvent::readingFinished(30));
        // This one request is the baseline for the counts that follow.
        QVERIFY(waitUntil([&] { return rig.server.requests.size() == 1; }, 5000));

        QTest::mouseClick(step->consent(), Qt::LeftButton, {}, QPoint(8, step->consent()->height() / 2));
        QVERIFY(rig.home.defaults.value(Analytics::consentKey) == Json(false));
        QVERIFY(!rig.analytics.isRunning());
        // Marked as a first run, so it could be told apart from the later launch if it were sent
        // after all.
        rig.analytics.capture(TelemetryEvent::launched(true));
        // There is no signal for something that does not happen, so a fixed wait gives a stray
        // request time to arrive.
        QTest::qWait(300);
        QCOMPARE(rig.server.requests.size(), 1);

        // The stored consent set again elsewhere writes nothing here.
        step->hide();
        rig.home.defaults.set(Analytics::consentKey, true);
        // The store and the client are both changed from outside while the step is hidden, so the
        // two agree before it is shown again.
        rig.analytics.start();
        step->show();
        // The switch was off when the step was hidden; showing it reads the store again.
        QVERIFY(step->consent()->isChecked());
        // Two real changes follow, off and then on, and the client has to stop and start with
        // them.
        QTest::mouseClick(step->consent(), Qt::LeftButton, {}, QPoint(8, step->consent()->height() / 2));
        QVERIFY(!rig.analytics.isRunning());
        QTest::mouseClick(step->consent(), Qt::LeftButton, {}, QPoint(8, step->consent()->height() / 2));
        QVERIFY(rig.analytics.isRunning());
        QVERIFY(rig.home.defaults.value(Analytics::consentKey) == Json(true));
        rig.analytics.capture(TelemetryEvent::launched(false));
        QVERIFY(waitUntil([&] { return rig.server.requests.size() == 2; }, 5000));
        const Json last = json::parse(rig.server.requests.last().body.toStdString());
        QVERIFY(last["event"] == Json("launched"));
        // The second request carries the launch captured after the switch came back on. The one
        // marked true was dropped when it was captured, not kept until consent returned.
        QVERIFY2(last["properties"]["first_run"] == false, "what was captured while off never went out");
    }
};

QUILLARO_WIDGET_TEST_MAIN(OnboardingViewTests)
#include "OnboardingViewTests.moc"
