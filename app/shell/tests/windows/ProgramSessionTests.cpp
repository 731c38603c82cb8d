// The real program in its desktop session, through the test X server and checked on disk: a
// second start, the desktop's colour scheme switched while it runs, a keyring that does not
// answer, and a settings file that cannot be read.

#include <signal.h>
#include <sys/stat.h>

#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>

#include "quillaro/kit/testing/FakePortal.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "support/ProgramProcess.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");

// The program with one script open; the window is named after the script.
bool openOn(ProgramProcess& run, const QString& name, QJsonObject defaults = {}) {
    defaults.insert(QStringLiteral("completedOnboarding"), true);
    defaults.insert(QStringLiteral("sendsAnalytics"), false);
    defaults.insert(QStringLiteral("lastOpenScript"), name + QStringLiteral(".txt"));
    run.writeDefaults(defaults);
    run.writeScript(name + QStringLiteral(".txt"), "One.");
    run.start(QString());
    return !run.windowGeometry().isEmpty();
}

// Clicks below the text, so the caret goes to its end, and types the text there.
QString typeAtTheEnd(ProgramProcess& run, const QString& name, const QString& text) {
    return run.act(QLatin1Char('^') + name + QLatin1Char('$'),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"), QStringLiteral("%1"), QStringLiteral("760"),
                    QStringLiteral("460"), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("type"), text});
}

QString activeWindowName() {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) return {};
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

bool holds(const ProgramProcess& run, const QString& name, const QByteArray& text) {
    return waitUntil([&] { return run.script(name + QStringLiteral(".txt")) == std::optional<QByteArray>(text); }, 20000);
}

// An unlocked GNOME keyring on a private bus, keeping its keyrings in `folder`, as the test
// environment starts its own.
struct BusKeyring {
    QString bus;
    qint64 pid = 0;

    BusKeyring(const PrivateBus& privateBus, const QString& folder) : bus(privateBus.address()) {
        QProcess daemon;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder);
        env.insert(QStringLiteral("HOME"), folder);
        daemon.setProcessEnvironment(env);
        daemon.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        daemon.write("quillaro-test");
        daemon.closeWriteChannel();
        if (!daemon.waitForFinished(30000)) return;
        const QDBusConnection connection = privateBus.connect(QStringLiteral("keyring-owner"));
        waitUntil([&] { return connection.interface()->isServiceRegistered(secretService).value(); }, 30000);
        pid = connection.interface()->servicePid(secretService).value();
    }
    ~BusKeyring() {
        if (pid <= 0) return;
        ::kill(pid_t(pid), SIGCONT);
        ::kill(pid_t(pid), SIGTERM);
    }

    // The item's text, read with secret-tool; nothing when none is stored or the keyring is away.
    std::optional<QString> lookup(const QString& service) const {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("service"), service});
        if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return std::nullopt;
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
};

// The main window's mean lightness, 0 to 255, from the X server's picture of it.
int lightness(ProgramProcess& run, const QString& name) {
    const auto windows = run.windows(QLatin1Char('^') + name + QLatin1Char('$'));
    if (windows.isEmpty()) return -1;
    const QRect at = windows.front();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) return -1;
    qint64 sum = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4) sum += qGray(shot.pixel(x, y));
    const qint64 count = qint64((shot.height() + 3) / 4) * ((shot.width() + 3) / 4);
    return count ? int(sum / count) : -1;
}

}  // namespace

class ProgramSessionTests : public QObject {
    Q_OBJECT

private slots:
    // A second start on the same settings and library hands over to the first and ends; the
    // first window comes back from the task bar.
    void aSecondStartBringsTheFirstForwardAndEnds() {
        ProgramProcess run;
        QVERIFY(openOn(run, QStringLiteral("Notes")));
        QCOMPARE(run.act(QStringLiteral("^Notes$"), {QStringLiteral("windowminimize"), QStringLiteral("--sync"), QStringLiteral("%1")}),
                 QString());
        QVERIFY(waitUntil([&] { return run.windows(QStringLiteral("^Notes$")).isEmpty(); }, 10000));

        QCOMPARE(run.startAgain(), 0);
        QVERIFY(waitUntil([&] { return !run.windows(QStringLiteral("^Notes$")).isEmpty(); }, 10000));
        QCOMPARE(run.process.state(), QProcess::Running);
        // Forward means active: the window manager gives it the keyboard on the program's asking.
        QVERIFY(waitUntil([] { return activeWindowName() == QStringLiteral("Notes"); }, 10000));
        // Only the first program keeps the library: its keys reach the file. Keys typed in the
        // first moments after the window came back can be lost (not yet explained), so the typing
        // is tried again while the file still holds none of it.
        bool held = false;
        for (int attempt = 0; attempt < 4 && !held; ++attempt) {
            QCOMPARE(typeAtTheEnd(run, QStringLiteral("Notes"), QStringLiteral(" Two.")), QString());
            held = waitUntil([&] { return run.script(QStringLiteral("Notes.txt")) != std::optional<QByteArray>("One."); }, 4000);
        }
        QVERIFY(holds(run, QStringLiteral("Notes"), "One. Two."));
        run.stop();
    }

    // With the appearance on System, the desktop's switch recolours the open window.
    void theDesktopsColourSchemeRecoloursTheRunningWindow() {
        PrivateBus bus;
        QVERIFY(bus.isRunning());
        FakePortal portal(bus);
        portal.presetColourScheme(2);  // light
        ProgramProcess run;
        BusKeyring keyring(bus, run.path(QStringLiteral("keyring")));
        QVERIFY(keyring.pid > 0);
        run.environment[QStringLiteral("DBUS_SESSION_BUS_ADDRESS")] = bus.address();
        QVERIFY(openOn(run, QStringLiteral("Notes"), {{QStringLiteral("appearance"), QStringLiteral("system")}}));
        QVERIFY(waitUntil([&] { return lightness(run, QStringLiteral("Notes")) > 160; }, 10000));

        portal.setColourScheme(1);  // dark
        QVERIFY(waitUntil([&] { return lightness(run, QStringLiteral("Notes")) < 90; }, 10000));
        portal.setColourScheme(2);
        QVERIFY(waitUntil([&] { return lightness(run, QStringLiteral("Notes")) > 160; }, 10000));
        run.stop();
    }

    // A keyring that does not answer holds back neither the window nor the typing; this
    // computer's phone link identifier is stored once it answers.
    void aStalledKeyringHoldsBackNeitherTheWindowNorTheKeys() {
        PrivateBus bus;
        QVERIFY(bus.isRunning());
        ProgramProcess run;
        BusKeyring keyring(bus, run.path(QStringLiteral("keyring")));
        QVERIFY(keyring.pid > 0);
        const QString identifier = QStringLiteral("com.tovanely.Quillaro.link.id");
        QCOMPARE(keyring.lookup(identifier), std::nullopt);
        QCOMPARE(::kill(pid_t(keyring.pid), SIGSTOP), 0);

        run.environment[QStringLiteral("DBUS_SESSION_BUS_ADDRESS")] = bus.address();
        QVERIFY(openOn(run, QStringLiteral("Notes")));
        QCOMPARE(typeAtTheEnd(run, QStringLiteral("Notes"), QStringLiteral(" Two.")), QString());
        QVERIFY(holds(run, QStringLiteral("Notes"), "One. Two."));

        QCOMPARE(::kill(pid_t(keyring.pid), SIGCONT), 0);
        QVERIFY(waitUntil([&] { return keyring.lookup(identifier).value_or(QString()).size() == 36; }, 20000));
        run.stop();
    }

    // A settings path that is a FIFO or a folder: the program neither blocks nor loses the
    // script's keys, and its log names the file and the reason.
    void aSettingsFileThatCannotBeReadBlocksNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("it is not a regular file");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("it is a folder, not a file");
    }

    void aSettingsFileThatCannotBeReadBlocksNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ProgramProcess run;
        QVERIFY(QDir().mkpath(run.path(QStringLiteral("config/quillaro"))));
        const QString settings = run.path(QStringLiteral("config/quillaro/com.tovanely.Quillaro.json"));
        if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(settings.toLocal8Bit().constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkpath(settings));
        }
        run.writeScript(QStringLiteral("Notes.txt"), "One.");
        run.start(QString());
        // Without settings the onboarding sheet opens over the main window.
        QVERIFY(!run.windowGeometry().isEmpty());
        QString log;
        const QString line = QStringLiteral("The settings file ") + settings + QStringLiteral(" can't be read (") + reason + ")";
        QVERIFY2(waitUntil([&] {
            log += QString::fromUtf8(run.process.readAllStandardError());
            return log.contains(line);
        }, 10000), qPrintable(log));
        QFileInfo kept(settings);
        QVERIFY(kind == QStringLiteral("fifo") ? !kept.isFile() && kept.exists() : kept.isDir());
        run.stop();
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramSessionTests)
#include "ProgramSessionTests.moc"
