// The pairing section over the real store, its pairing states set as the pairing run sets them:
// the six layouts in both appearances, Return on the code, and the buttons' actions.

#include <QPushButton>
#include <QTest>

#include "PhoneLinkTestSupport.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/SettingsForm.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/link/PairingMath.h"
#include "quillaro/phone/PhonePairingSection.h"
#include "quillaro/phone/PhoneTexts.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// A connection that carries nothing, for a channel whose decisions the test counts.
struct SilentConnection final : FramedConnection {
    // Nothing is put into this stream, so no answer from another device can move the session on.
    // The states that the test counts then come from its own decisions.
    AsyncStream<LinkMessage> incoming = AsyncStream<LinkMessage>::unbounded();
    AsyncStream<LinkMessage> messages() const override { return incoming; }
    // Finishes at once and drops the frame, so a sender awaiting it is not held up.
    QCoro::Task<> send(LinkFrame) override { co_return; }
};

// Both parameters are taken by value because the coroutine outlives the call that starts it:
// references to the caller's temporaries would dangle at the first suspension. The loop ends when
// next() gives no value.
QCoro::Task<> countStates(AsyncStream<PairingSession::State> states, std::shared_ptr<int> count) {
    while (const auto state = co_await states.next()) ++*count;
}

// A channel of a session still waiting: each decision publishes its state once more.
struct CountedChannel {
    std::shared_ptr<PairingChannel> channel = PairingChannel::make(
        PairingSession(PairingRole::initiator, {computer, "Test computer"}, P256PrivateKey::generate(), PairingMath::nonce()),
        std::make_shared<SilentConnection>());
    // Shared with the counting coroutine, which may still be suspended when this struct is gone.
    std::shared_ptr<int> states = std::make_shared<int>(0);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    CountedChannel() { countStates(channel->states(), states); }
};

// A section inside a real form over a started store, with browse results supplied by the test.
// Pairing states can be set directly on the store, so a layout can be shown without a pairing run.
struct SectionRig {
    LinkRig link;
    SettingsForm form;
    PhonePairingSection* section = new PhonePairingSection(*link.phone, QStringLiteral("Pair an iPhone"));

    SectionRig() {
        form.addSection(section);
        section->setFooter(QString::fromUtf8(phoneText::pairHint.data()));
        link.phone->start();
        form.show();
    }
    // Each call replaces the whole list of waiting phones, so an empty list means that all of them
    // stopped advertising. The wait compares only the number of phones: going from one name to
    // another single name would satisfy it at once. Its result is dropped, and a timeout shows up
    // in the label check that follows.
    void waitingToPair(const std::vector<std::string>& names) {
        std::vector<BrowseSource::Result> results;
        for (const auto& name : names) results.push_back(FakeBrowsing::seen(name, LinkService::pairing, loopback));
        link.browsing->show(LinkService::pairing, results);
        waitUntil([&] { return link.phone->pairable().size() == names.size(); }, 5000);
        QCoreApplication::processEvents();
    }
    // Null when no button has exactly this text, which the tests also use to check that a button
    // is absent.
    QPushButton* button(const char* title) const {
        for (auto* b : section->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(title)) return b;
        return nullptr;
    }
    // Collects the texts in two passes, because findChildren() looks only below a row and misses a
    // row that is itself a label. Texts inside rows therefore come before such label rows,
    // whatever their order on screen.
    QStringList labels() const {
        QCoreApplication::processEvents();  // new rows show once the events have run
        QStringList texts;
        for (QWidget* row : section->rows())
            for (auto* label : row->findChildren<KitLabel*>(QString(), Qt::FindChildrenRecursively))
                if (label->isVisibleTo(section)) texts << label->text();
        for (QWidget* row : section->rows())
            if (auto* label = qobject_cast<KitLabel*>(row)) texts << label->text();
        return texts;
    }
};

// Gives the widget's rectangle in the form's coordinates, the ones used to look into a screenshot
// of the form. The widget must sit somewhere inside the form, as mapTo() requires.
QRect inForm(QWidget& form, QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); }

}  // namespace

class PhonePairingSectionTests : public QObject {
    Q_OBJECT
private slots:
    // One rig walks through the states in turn. Where labels() is compared as a whole list, a row
    // left over from the state before fails the check, not just a missing new one.
    void itShowsOneLayoutForEachStateInBothAppearances() {
        SectionRig rig;
        QCOMPARE(rig.labels(), QStringList{"No iPhone is ready to pair."});
        QVERIFY(!rig.button("Pair"));
        captureLightAndDark(rig.form, "phone", "pairing-none");

        // Names show as typed, markup and ampersand included.
        rig.waitingToPair({"<b>Ana</b> & Co", "Bo’s iPhone"});
        QCOMPARE(rig.labels(), (QStringList{"<b>Ana</b> & Co", "Bo’s iPhone"}));
        QCOMPARE(rig.section->findChildren<QPushButton*>().size(), 2);
        captureLightAndDark(rig.form, "phone", "pairing-list");

        rig.link.phone->setPairing(pairing::Connecting{"Ana’s iPhone"});
        QCOMPARE(rig.labels(), QStringList{"Connecting to Ana’s iPhone"});
        auto* spinner = rig.section->findChild<ProgressSpinner*>();
        QVERIFY(spinner);
        // Waits until the spinner is fully opaque; a picture taken earlier could hold a paler
        // colour than the one looked for below.
        QVERIFY(waitUntil([&] { return spinner->opacity() == 1.0; }, 10000));
        const auto connecting = captureLightAndDark(rig.form, "phone", "pairing-connecting");
        QVERIFY(pixelsLike(connecting.light, inForm(rig.form, spinner),
                           AppPalette::secondary.resolved(AppAppearanceScheme::light), 60) > 5);

        rig.link.phone->setPairing(pairing::Confirming{"012345", "Ana’s iPhone"});
        QVERIFY(rig.button("Cancel") && rig.button("Codes Match"));
        auto* code = rig.section->findChild<KitLabel*>("pairingCode");
        QVERIFY(code);
        // The six digits show as two groups of three. The code is text, not a number, so its
        // leading zero stays.
        QCOMPARE(code->text(), QStringLiteral("012 345"));
        QCOMPARE(code->font().pixelSize(), 32);
        QCOMPARE(code->font().weight(), QFont::DemiBold);
        // The layout has to settle at its new size before the picture is taken and the rectangles
        // are read, or the two would not match.
        rig.form.adjustSize();
        QCoreApplication::processEvents();
        const auto shots = captureLightAndDark(rig.form, "phone", "pairing-code");
        const QRect codeArea = inForm(rig.form, code);
        const QRect box = inForm(rig.form, rig.section->box());
        // Compares the middle of the code with the middle of the section's box and leaves 2 pixels
        // for whole-number rounding.
        QVERIFY2(std::abs(codeArea.center().x() - box.center().x()) <= 2, "the code is centred");
        QVERIFY(pixelsLike(shots.light, codeArea, AppPalette::ink.resolved(AppAppearanceScheme::light)) > 100);
        QVERIFY(pixelsLike(shots.dark, codeArea, AppPalette::ink.resolved(AppAppearanceScheme::dark)) > 100);

        rig.link.phone->setPairing(pairing::WaitingForPhone{});
        QCOMPARE(rig.labels(), QStringList{"Waiting for the iPhone to confirm"});
        captureLightAndDark(rig.form, "phone", "pairing-waiting");

        rig.link.phone->setPairing(pairing::Paired{"Ana’s iPhone"});
        QCOMPARE(rig.labels(), QStringList{"Paired with Ana’s iPhone"});
        QVERIFY(rig.button("Done"));
        captureLightAndDark(rig.form, "phone", "pairing-paired");

        const QString message = QStringLiteral("The codes didn't match, so the devices weren't paired. Try again.");
        rig.link.phone->setPairing(pairing::Failed{message.toStdString()});
        QCOMPARE(rig.labels(), QStringList{message});
        QVERIFY(rig.button("OK"));
        // The label's height is read further down, so the form must first be laid out for the long
        // message.
        rig.form.adjustSize();
        QCoreApplication::processEvents();
        captureLightAndDark(rig.form, "phone", "pairing-failed");
        auto* shown = rig.section->rows().front()->findChild<KitLabel*>();
        QVERIFY2(shown->height() > 26, "the message wraps onto a second line, shown whole");
    }

    // Decisions are seen through the number of states the channel publishes, which says that a
    // decision was made but not which one.
    void returnAcceptsTheCodeAndTheButtonsActOnlyWithAChannel() {
        SectionRig rig;
        rig.link.phone->setPairing(pairing::Confirming{"000111", "Ana"});
        // No channel: the buttons do nothing.
        QTest::mouseClick(rig.button("Codes Match"), Qt::LeftButton);
        QTest::mouseClick(rig.button("Cancel"), Qt::LeftButton);
        // Compared by value: the same digits and name mean that neither click moved the pairing
        // on.
        QCOMPARE(rig.link.phone->pairing(), PhoneLinkPairing(pairing::Confirming{"000111", "Ana"}));

        CountedChannel counted;
        rig.link.phone->setChannel(counted.channel);
        // The channel's first state has to be counted before a key is pressed, or it could be
        // taken for the answer to Return. From here each action adds one: 2 after Return, 3 after
        // Enter on Cancel, 4 after the click.
        QVERIFY(waitUntil([&] { return *counted.states == 1; }, 10000));
        // Sent to the section itself and not to a button, so the section has to handle the key.
        QTest::keyClick(rig.section, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return *counted.states == 2; }, 10000));
        QTest::keyClick(rig.button("Cancel"), Qt::Key_Enter);
        QVERIFY(waitUntil([&] { return *counted.states == 3; }, 10000));
        QTest::mouseClick(rig.button("Cancel"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return *counted.states == 4; }, 10000));

        // Away from the code, Return does nothing.
        rig.link.phone->setPairing(pairing::WaitingForPhone{});
        QTest::keyClick(rig.section, Qt::Key_Return);
        // Gives a state published by mistake the chance to be counted before the check.
        QCoreApplication::processEvents();
        QCOMPARE(*counted.states, 4);
    }

    // Runs once for each end of a pairing, with a new rig each time. The order matters to
    // listeners: when the pairing turns off, the channel must already be gone.
    void doneAndOkClearTheChannelThenSetOff() {
        for (const auto& [state, title] : std::vector<std::pair<PhoneLinkPairing, const char*>>{
                 {pairing::Paired{"Ana"}, "Done"}, {pairing::Failed{"Pairing was cancelled."}, "OK"}}) {
            SectionRig rig;
            // Bo waits in the background, so once the pairing is off the list has something to
            // show again.
            rig.waitingToPair({"Bo"});
            CountedChannel counted;
            // Channel and state are set before the recorders are connected, so the signals of this
            // preparation do not get into the recorded order.
            rig.link.phone->setChannel(counted.channel);
            rig.link.phone->setPairing(state);
            std::vector<std::string> order;
            QObject::connect(rig.link.phone.get(), &PhoneLink::channelChanged, [&] {
                // Reads the pairing while the signal is being delivered. If it were already off,
                // the entry would be "channel after off" and the comparison below would fail.
                order.push_back(std::holds_alternative<pairing::Off>(rig.link.phone->pairing()) ? "channel after off"
                                                                                               : "channel");
            });
            QObject::connect(rig.link.phone.get(), &PhoneLink::pairingChanged, [&] { order.push_back("off"); });
            QTest::mouseClick(rig.button(title), Qt::LeftButton);
            // Compares the whole list, so a signal sent twice fails as well as one in the wrong
            // place.
            QCOMPARE(order, (std::vector<std::string>{"channel", "off"}));
            QCOMPARE(rig.link.phone->channel(), nullptr);
            QCOMPARE(rig.labels(), QStringList{"Bo"});
        }
    }

    void aPhoneThatStartsAdvertisingReplacesTheTextAndLeavesWhenItStops() {
        SectionRig rig;
        rig.waitingToPair({"Ana"});
        QCOMPARE(rig.labels(), QStringList{"Ana"});
        rig.waitingToPair({});
        // Polled because a row may go later than the store's list; labels() runs the events on
        // each try.
        QVERIFY(waitUntil([&] { return rig.labels() == QStringList{"No iPhone is ready to pair."}; }, 10000));
    }
};

QUILLARO_WIDGET_TEST_MAIN(PhonePairingSectionTests)
#include "PhonePairingSectionTests.moc"
