#pragma once

// The real quillaro program as a process of the test, in a home of its own, driven through the
// test X server with xdotool and checked on disk.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

namespace quillaro::test {

// The program in its own home and XDG folders, sending its events to the local server.
struct ProgramProcess {
    QTemporaryDir home;
    QProcess process;
    // Set before start: the program's environment besides its folders.
    std::map<QString, QString> environment;

    QString path(const QString& relative) const { return home.filePath(relative); }

    void writeDefaults(const QJsonObject& document) {
        QDir().mkpath(path(QStringLiteral("config/quillaro")));
        QFile file(path(QStringLiteral("config/quillaro/com.tovanely.Quillaro.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(document).toJson());
    }

    void start(const QString& ingestion, const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("QUILLARO_ANALYTICS_KEY"), QStringLiteral("phc_test_key_never_logged"));
        env.insert(QStringLiteral("QUILLARO_ANALYTICS_HOST"), ingestion);
        for (const auto& [name, value] : environment) env.insert(name, value);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUILLARO_PROGRAM), arguments);
        QVERIFY(process.waitForStarted());
    }

    // The program started once more in the same home and environment, while this one runs: the
    // second start's exit code once it ends, or -1 when it does not end in time.
    int startAgain() {
        QProcess again;
        again.setProcessEnvironment(process.processEnvironment());
        again.start(QStringLiteral(QUILLARO_PROGRAM));
        if (!again.waitForFinished(30000)) {
            again.kill();
            again.waitForFinished();
            return -1;
        }
        return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
    }

    // The program's main window as the window manager sees it: "WxH", or empty. Its title is
    // "Quillaro", then the open script's name.
    QString windowGeometry() {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(process.processId()), QStringLiteral("--name"),
                      QStringLiteral("."), QStringLiteral("getwindowgeometry")});
        if (!search.waitForFinished(60000)) return {};
        const QString out = QString::fromUtf8(search.readAllStandardOutput());
        const qsizetype at = out.indexOf(QStringLiteral("Geometry: "));
        return at < 0 ? QString() : out.mid(at + 10).section(QLatin1Char('\n'), 0, 0).trimmed();
    }

    // The program's visible windows of that name, where the window manager shows them.
    QList<QRect> windows(const QString& name) {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(process.processId()), QStringLiteral("--name"), name,
                      QStringLiteral("getwindowgeometry"), QStringLiteral("%@")});
        if (!search.waitForFinished(10000)) return {};
        QList<QRect> found;
        QPoint at;
        for (const QString& line : QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            if (text.startsWith(QStringLiteral("Position: "))) {
                const QStringList xy = text.mid(10).section(QLatin1Char(' '), 0, 0).split(QLatin1Char(','));
                at = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
            } else if (text.startsWith(QStringLiteral("Geometry: "))) {
                const QStringList wh = text.mid(10).split(QLatin1Char('x'));
                found.append(QRect(at, QSize(wh.value(0).toInt(), wh.value(1).toInt())));
            }
        }
        return found;
    }

    // Activates the program's window of that name and types the keys; empty, or what went wrong.
    QString typeInto(const QString& name, const QStringList& keys) { return act(name, QStringList{QStringLiteral("key")} + keys); }

    // Activates the program's window of that name and runs the xdotool commands on it (%1 is the
    // window): a click, keys, typed text. Empty, or what went wrong.
    QString act(const QString& name, const QStringList& commands) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      QStringList{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--limit"), QStringLiteral("1"), QStringLiteral("--pid"),
                                  QString::number(process.processId()), QStringLiteral("--name"), name,
                                  QStringLiteral("windowactivate"), QStringLiteral("--sync")} +
                          commands);
        if (!xdotool.waitForFinished(60000)) return QStringLiteral("xdotool did not finish");
        if (xdotool.exitCode() == 0) return {};
        return QStringLiteral("xdotool: ") + QString::fromUtf8(xdotool.readAllStandardError() + xdotool.readAllStandardOutput());
    }

    // A script file of the library, as the program finds it (and as it left it).
    QString scriptPath(const QString& name) const { return path(QStringLiteral("data/Quillaro/Scripts/")) + name; }
    void writeScript(const QString& name, const QByteArray& text) {
        QDir().mkpath(path(QStringLiteral("data/Quillaro/Scripts")));
        QFile script(scriptPath(name));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(text);
    }
    // The script's bytes on disk; none when there is no such file.
    std::optional<QByteArray> script(const QString& name) const {
        QFile file(scriptPath(name));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    }

    QJsonObject stored() const {
        QFile file(path(QStringLiteral("config/quillaro/com.tovanely.Quillaro.json")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void stop() {
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    }
};

}  // namespace quillaro::test
