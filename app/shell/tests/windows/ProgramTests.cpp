#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <set>

#include <csignal>
#include <cstring>

#include <elf.h>

#include "EnvironmentFixture.h"
#include "support/ProgramProcess.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/kit/testing/LocalHttpServer.h"

using namespace quillaro;
using namespace quillaro::testing;
using Run = quillaro::test::ProgramProcess;

namespace {

// The program's data as loaded at run time: its mapped sections without machine code and
// without the debug sections (compressed, so any few bytes occur in them by chance).
QByteArray loadedData(const QByteArray& elf) {
    QByteArray loaded;
    Elf64_Ehdr header;
    if (elf.size() < qsizetype(sizeof header)) return loaded;
    std::memcpy(&header, elf.constData(), sizeof header);
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        const qsizetype at = qsizetype(header.e_shoff + i * sizeof section);
        if (at + qsizetype(sizeof section) > elf.size()) break;
        std::memcpy(&section, elf.constData() + at, sizeof section);
        if ((section.sh_flags & SHF_ALLOC) && !(section.sh_flags & SHF_EXECINSTR) && section.sh_type == SHT_PROGBITS)
            loaded += elf.mid(qsizetype(section.sh_offset), qsizetype(section.sh_size));
    }
    return loaded;
}

// Every file under the folders, by path: what a run must leave alone.
std::set<QString> filesUnder(const QStringList& folders) {
    std::set<QString> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) files.insert(it.next());
    }
    return files;
}

// The processes whose environment has HOME set to `home`.
QStringList processesIn(const QString& home) {
    const QByteArray entry = "HOME=" + home.toUtf8();
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environment.open(QIODevice::ReadOnly)) continue;
        if (environment.readAll().split('\0').contains(entry)) found << pid;
    }
    return found;
}

}  // namespace

class ProgramTests : public QObject {
    Q_OBJECT

private slots:
    void launchSendsItsEventAsConsentAndOnboardingSay_data() {
        QTest::addColumn<QJsonValue>("completed");
        QTest::addColumn<QJsonValue>("consent");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("firstRun");
        const QJsonValue unset(QJsonValue::Undefined);
        QTest::newRow("first run") << unset << unset << true << true;
        QTest::newRow("first run, opted out") << unset << QJsonValue(false) << false << false;
        QTest::newRow("first run, a text as consent") << unset << QJsonValue("maybe") << true << true;
        QTest::newRow("later run") << QJsonValue(true) << unset << true << false;
        QTest::newRow("later run, opted out") << QJsonValue(true) << QJsonValue(false) << false << false;
        QTest::newRow("later run, a text as consent") << QJsonValue(true) << QJsonValue("maybe") << true << false;
    }

    void launchSendsItsEventAsConsentAndOnboardingSay() {
        QFETCH(QJsonValue, completed);
        QFETCH(QJsonValue, consent);
        QFETCH(bool, sent);
        QFETCH(bool, firstRun);
        // Where the program would write if it ignored its home and XDG folders. (The test
        // environment's own folders are shared with tests running beside this one.)
        const QString realHome = QDir::homePath();
        const QStringList outside = {realHome + "/.local/share/Quillaro", realHome + "/.config/quillaro",
                                     realHome + "/Videos/Quillaro"};
        const std::set<QString> before = filesUnder(outside);

        LocalHttpServer server;
        Run run;
        QJsonObject document;
        if (!completed.isUndefined()) document.insert(QStringLiteral("completedOnboarding"), completed);
        if (!consent.isUndefined()) document.insert(QStringLiteral("sendsAnalytics"), consent);
        run.writeDefaults(document);
        run.start(server.address());
        QCOMPARE(run.windowGeometry(), QStringLiteral("1180x720"));
        if (sent) {
            QVERIFY(test::waitUntil([&] { return !server.requests.isEmpty(); }, 10000));
        } else {
            QTest::qWait(1000);
        }
        run.stop();

        QCOMPARE(server.requests.size(), sent ? 1 : 0);
        if (sent) {
            const HttpRequest& request = server.requests.first();
            QCOMPARE(request.method, QByteArray("POST"));
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            QCOMPARE(body.value("event").toString(), QStringLiteral("launched"));
            QCOMPARE(body.value("api_key").toString(), QStringLiteral("phc_test_key_never_logged"));
            const QJsonObject properties = body.value("properties").toObject();
            QCOMPARE(properties.value("first_run"), QJsonValue(firstRun));
            QCOMPARE(properties.value("$ip").toString(), QStringLiteral("0.0.0.0"));
            QVERIFY(!properties.contains("$timezone"));
            QVERIFY(!properties.contains("$device_name"));
        }
        QVERIFY(filesUnder(outside) == before);
        QVERIFY(QFile::exists(run.path(QStringLiteral("data/Quillaro/Scripts"))));
        QVERIFY(QFile::exists(run.path(QStringLiteral("config/quillaro/com.tovanely.Quillaro.json"))));
    }

    void theAnalyticsLogShowsScrubbedBodiesButNeverTheKey() {
        LocalHttpServer server;
        Run run;
        run.writeDefaults({});
        run.start(server.address(), {QStringLiteral("--analytics-log")});
        QVERIFY(!run.windowGeometry().isEmpty());
        QVERIFY(test::waitUntil([&] { return !server.requests.isEmpty(); }, 10000));
        run.stop();
        const QString log = QString::fromUtf8(run.process.readAllStandardError());
        QVERIFY2(log.contains(QStringLiteral("\"event\":\"launched\"")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("\"$ip\":\"0.0.0.0\"")));
        QVERIFY(!log.contains(QStringLiteral("phc_test_key_never_logged")));
    }

    // FFmpeg and GStreamer, with the libraries they bring, are not loaded before main: they are
    // opened once the first window has been painted, before a take, a thumbnail or a camera needs
    // them. PocketSphinx waits for the speech model's warm-up or the first listening, and OpenCV,
    // with the compositing module, for the camera's first replaced background or picture, so a
    // start without a camera or an installed speech model loads neither.
    void mediaLibrariesAreOpenedOnceTheWindowShowsAndOpenCvOnlyOnFirstUse() {
        LocalHttpServer server;
        Run run;
        run.writeDefaults({{QStringLiteral("sendsAnalytics"), false}, {QStringLiteral("completedOnboarding"), true}});
        run.environment[QStringLiteral("LD_DEBUG")] = QStringLiteral("files");
        run.environment[QStringLiteral("LD_DEBUG_OUTPUT")] = run.path(QStringLiteral("loader"));
        run.start(server.address());
        QVERIFY(!run.windowGeometry().isEmpty());
        const QString path = run.path(QStringLiteral("loader.%1").arg(run.process.processId()));
        const auto loaded = [&] {
            QFile log(path);
            return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        };
        const QStringList libraries = {
            QStringLiteral("libavformat.so"), QStringLiteral("libavcodec.so"), QStringLiteral("libavutil.so"),
            QStringLiteral("libswscale.so"), QStringLiteral("libswresample.so"), QStringLiteral("libgstreamer-1.0.so"),
            QStringLiteral("libgstbase-1.0.so"), QStringLiteral("libgstvideo-1.0.so"), QStringLiteral("libgstapp-1.0.so")};
        QVERIFY(test::waitUntil([&] {
            const QString log = loaded();
            return std::all_of(libraries.begin(), libraries.end(),
                               [&](const QString& library) { return log.contains(QStringLiteral("file=") + library); });
        }, 30000));
        run.stop();
        const QString log = loaded();
        const qsizetype main = log.indexOf(QStringLiteral("transferring control"));
        QVERIFY2(main > 0, qPrintable(path));
        QVERIFY(log.left(main).contains(QStringLiteral("file=libQt6Widgets.so")));
        // The speech model of this home is not installed, so nothing warms it up.
        for (const QString& library : {QStringLiteral("libsphinxbase.so"), QStringLiteral("libpocketsphinx.so"),
                                       QStringLiteral("libCuelineCompositing.so"), QStringLiteral("libopencv_core.so"),
                                       QStringLiteral("libopencv_imgproc.so"), QStringLiteral("libopencv_dnn.so")}) {
            QVERIFY2(!log.contains(library), qPrintable(library));
        }
        for (const QString& library : libraries) {
            const QString file = QStringLiteral("file=") + library;
            QVERIFY2(!log.left(main).contains(file), qPrintable(library));
            const qsizetype at = log.indexOf(file, main);
            QVERIFY2(at > 0, qPrintable(library));
            QVERIFY2(log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at).contains(QStringLiteral("dynamically loaded by")),
                     qPrintable(library));
        }
    }

    void theViewMenuShortcutsChangeTheDisplaySettings() {
        LocalHttpServer server;
        Run run;
        run.writeDefaults({{QStringLiteral("sendsAnalytics"), false}, {QStringLiteral("completedOnboarding"), true}});
        run.start(server.address());
        QVERIFY(!run.windowGeometry().isEmpty());
        for (const char* keys : {"ctrl+equal", "ctrl+equal", "ctrl+minus", "ctrl+shift+m"}) {
            QVERIFY(test::Pointer::run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--limit"),
                                        QStringLiteral("1"), QStringLiteral("--pid"),
                                        QString::number(run.process.processId()), QStringLiteral("--name"),
                                        QStringLiteral("."), QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                        QStringLiteral("key"), QString::fromLatin1(keys)}));
        }
        const auto stored = [&] {
            QFile file(run.path(QStringLiteral("config/quillaro/com.tovanely.Quillaro.json")));
            if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
            return QJsonDocument::fromJson(file.readAll()).object();
        };
        // 19 → 21 → 24 → 21, and mirrored on.
        QVERIFY(test::waitUntil([&] { return stored().value("mirrored").toBool(); }, 5000));
        QCOMPARE(stored().value("editorTextSize").toDouble(), 21.0);
        run.stop();
    }

    // The program as `make run` starts it: its window shows, Ctrl+Q ends it with status 0 and
    // nothing of its own left running, and the open script is the one the next start opens.
    void ctrlQQuitsCleanlyAndKeepsTheOpenScript() {
        LocalHttpServer server;
        Run run;
        run.writeDefaults({{QStringLiteral("completedOnboarding"), true}, {QStringLiteral("sendsAnalytics"), false},
                           {QStringLiteral("lastOpenScript"), QStringLiteral("Second.txt")}});
        QDir().mkpath(run.path(QStringLiteral("data/Quillaro/Scripts")));
        for (const char* name : {"First.txt", "Second.txt"}) {
            QFile script(run.path(QStringLiteral("data/Quillaro/Scripts/")) + QLatin1String(name));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("Words to read.");
        }
        run.start(server.address());
        QCOMPARE(run.windowGeometry(), QStringLiteral("1180x720"));
        // The window is named after the open script. xdotool itself fails once the window it
        // types into is gone before the keys' release, so only the program's end counts.
        test::Pointer::run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--limit"),
                            QStringLiteral("1"), QStringLiteral("--pid"), QString::number(run.process.processId()),
                            QStringLiteral("--name"), QStringLiteral("^Second$"), QStringLiteral("windowactivate"),
                            QStringLiteral("--sync"), QStringLiteral("key"), QStringLiteral("ctrl+q")});
        QVERIFY(run.process.waitForFinished(15000));
        // Its release never reached the gone window: let go of the keys, or the server repeats them.
        test::Pointer::run({QStringLiteral("keyup"), QStringLiteral("ctrl+q")});
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        // Nothing it started (a helper, a child) outlives it.
        QCOMPARE(processesIn(run.home.path()), QStringList());
        QFile stored(run.path(QStringLiteral("config/quillaro/com.tovanely.Quillaro.json")));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(stored.readAll()).object().value("lastOpenScript").toString(),
                 QStringLiteral("Second.txt"));
        QCOMPARE(server.requests.size(), 0);
    }

    // Shortcut texts are the desktop's ("Ctrl+Shift+R"): the program holds none of the other
    // platform's key signs.
    void theProgramHoldsNoKeySignsOfAnotherPlatform() {
        QFile program(QStringLiteral(QUILLARO_PROGRAM));
        QVERIFY(program.open(QIODevice::ReadOnly));
        const QByteArray bytes = loadedData(program.readAll());
        const QString signs = QStringLiteral("\u2318\u21E7\u2325\u2303");
        const auto utf16 = [](const QString& text) {
            return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        };
        QVERIFY(bytes.contains(utf16(QStringLiteral("Choose a script from the library"))));
        const auto unitAt = [&](qsizetype at) {
            return at + 1 < bytes.size() ? QChar(char16_t(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8)) : QChar();
        };
        for (const QChar sign : signs) {
            // A sign in a shortcut text stands before a key, a "+" or another sign; the same bytes
            // may also occur by chance in tables, followed by anything.
            const QByteArray inUtf8 = QString(sign).toUtf8();
            for (qsizetype at = bytes.indexOf(inUtf8); at >= 0; at = bytes.indexOf(inUtf8, at + 1)) {
                const qsizetype next = at + inUtf8.size();
                const char c = next < bytes.size() ? bytes[next] : '\0';
                QVERIFY2(!(std::isalnum(static_cast<unsigned char>(c)) || c == '\xE2' || c == '+'), qPrintable(QString(sign)));
            }
            // Literal QStrings are UTF-16: the sign, then a key and the text's end or more of it.
            const QByteArray inUtf16 = utf16(QString(sign));
            for (qsizetype at = bytes.indexOf(inUtf16); at >= 0; at = bytes.indexOf(inUtf16, at + 1)) {
                const QChar key = unitAt(at + 2), then = unitAt(at + 4);
                const bool isKey = key.unicode() < 128 && (key.isUpper() || key.isDigit() || key == u'+');
                const bool inText = signs.contains(key) ||
                                    (isKey && (then.isNull() || (then.unicode() < 128 && then.isLetterOrNumber()) || signs.contains(then)));
                QVERIFY2(!inText, qPrintable(QString(sign)));
            }
        }
    }

    // A logout's SIGTERM: the program ends, and the words typed just before are in the file.
    void aTerminationEndsTheProgramWithWhatWasTypedWritten() {
        LocalHttpServer server;
        Run run;
        run.writeDefaults({{QStringLiteral("completedOnboarding"), true}, {QStringLiteral("sendsAnalytics"), false},
                           {QStringLiteral("lastOpenScript"), QStringLiteral("Talk.txt")}});
        const QString script = run.path(QStringLiteral("data/Quillaro/Scripts/Talk.txt"));
        QDir().mkpath(run.path(QStringLiteral("data/Quillaro/Scripts")));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Words to read.");
        }
        run.start(server.address());
        QCOMPARE(run.windowGeometry(), QStringLiteral("1180x720"));
        // Into the page, at the end of the text, and typed.
        QVERIFY(test::Pointer::run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--limit"),
                                    QStringLiteral("1"), QStringLiteral("--pid"), QString::number(run.process.processId()),
                                    QStringLiteral("--name"), QStringLiteral("^Talk$"), QStringLiteral("windowactivate"),
                                    QStringLiteral("--sync"), QStringLiteral("mousemove"), QStringLiteral("--window"),
                                    QStringLiteral("%1"), QStringLiteral("700"), QStringLiteral("300"),
                                    QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("key"),
                                    QStringLiteral("ctrl+End"), QStringLiteral("type"), QStringLiteral(" Then goodnight.")}));
        QCOMPARE(::kill(pid_t(run.process.processId()), SIGTERM), 0);
        QVERIFY(run.process.waitForFinished(10000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QFile file(script);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Words to read. Then goodnight."));
    }

    // The main window comes back at the size and place it was left at.
    void theWindowComesBackAsItWasLeft() {
        LocalHttpServer server;
        Run run;
        run.writeDefaults({{QStringLiteral("completedOnboarding"), true}, {QStringLiteral("sendsAnalytics"), false}});
        run.start(server.address());
        QCOMPARE(run.windowGeometry(), QStringLiteral("1180x720"));
        const QString pid = QString::number(run.process.processId());
        QVERIFY(test::Pointer::run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--limit"),
                                    QStringLiteral("1"), QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                                    QStringLiteral("."), QStringLiteral("windowsize"), QStringLiteral("--sync"),
                                    QStringLiteral("%1"), QStringLiteral("1400"), QStringLiteral("860"),
                                    QStringLiteral("windowmove"), QStringLiteral("--sync"), QStringLiteral("%1"),
                                    QStringLiteral("60"), QStringLiteral("40")}));
        QVERIFY(test::waitUntil([&] { return run.windowGeometry() == QStringLiteral("1400x860"); }, 10000));
        const QList<QRect> before = run.windows(QStringLiteral("."));
        QCOMPARE(before.size(), 1);
        run.stop();
        QVERIFY(run.stored().contains("mainWindowGeometry"));

        run.start(server.address());
        QCOMPARE(run.windowGeometry(), QStringLiteral("1400x860"));
        const QList<QRect> after = run.windows(QStringLiteral("."));
        QCOMPARE(after.size(), 1);
        QVERIFY2((after.first().topLeft() - before.first().topLeft()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("at %1,%2").arg(after.first().x()).arg(after.first().y())));
        run.stop();
    }

    void aFirstRunOpensTheOnboardingSheetUntilStartReading() {
        LocalHttpServer server;
        Run run;
        // The speech model is already on this computer, so its step reads Continue.
        {
            test::ScopedEnvironment environment;
            environment.set("XDG_DATA_HOME", run.path(QStringLiteral("data")).toStdString());
            SpeechModelInstaller::install(RecogniserConfig::of(SpeechModel::lowLatency), *ModelStore::modelsDirectory(),
                                          SpeechModelInstaller::packagedSource());
        }
        run.start(server.address());
        QCOMPARE(run.windowGeometry(), QStringLiteral("1180x720"));
        const QString sheetName = QStringLiteral("^Set up Quillaro$");
        QVERIFY(test::waitUntil([&] { return !run.windows(sheetName).isEmpty(); }, 10000));
        const QList<QRect> sheets = run.windows(sheetName);
        QCOMPARE(sheets.size(), 1);
        const QRect sheet = sheets.first();
        QRect main;
        for (const QRect& window : run.windows(QStringLiteral(".*"))) {
            if (window.size() == QSize(1180, 720)) main = window;
        }
        QVERIFY(main.isValid());
        QCOMPARE(sheet.width(), 640);
        QVERIFY(sheet.height() >= 560);
        QVERIFY2((sheet.center() - main.center()).manhattanLength() < 60, "centred over the main window");

        // The window manager's close leaves the sheet up.
        QCOMPARE(run.typeInto(sheetName, {QStringLiteral("alt+F4"), QStringLiteral("Escape")}), QString());
        QTest::qWait(500);
        QCOMPARE(run.windows(sheetName).size(), 1);

        // Welcome, speech model, microphone, assistants, and "Start Reading": five pages, each left
        // with Return. On a loaded machine a press can land while a page is still sliding in, so
        // Return is pressed again until the program has stored the end (the last press closes the
        // sheet before the key's release reaches it, which xdotool reports as an error).
        const auto completed = [&] { return run.stored().value("completedOnboarding") == QJsonValue(true); };
        for (int press = 0; press < 15 && !completed(); ++press) {
            run.typeInto(sheetName, {QStringLiteral("Return")});
            test::waitUntil(completed, press < 4 ? 600 : 3000);
        }
        QVERIFY(test::waitUntil(completed, 30000));
        QVERIFY(test::waitUntil([&] { return run.windows(sheetName).isEmpty(); }, 5000));
        test::Pointer::run({QStringLiteral("keyup"), QStringLiteral("Return")});
        QVERIFY(!run.stored().contains("mcpEnabled"));
        run.stop();

        run.start(server.address());
        QCOMPARE(run.windowGeometry(), QStringLiteral("1180x720"));
        QTest::qWait(1500);
        QVERIFY2(run.windows(sheetName).isEmpty(), "a finished onboarding stays finished");
        run.stop();
    }

    void withoutAnAllowedAddressNothingIsSent() {
        LocalHttpServer server;
        Run run;
        run.writeDefaults({});
        // Plain http to any other host than 127.0.0.1 is refused, so the client never starts.
        run.start(QStringLiteral("http://localhost:%1").arg(server.serverPort()));
        QVERIFY(!run.windowGeometry().isEmpty());
        QTest::qWait(1000);
        run.stop();
        QCOMPARE(server.requests.size(), 0);
    }
};

QUILLARO_WIDGET_TEST_MAIN(ProgramTests)
#include "ProgramTests.moc"
