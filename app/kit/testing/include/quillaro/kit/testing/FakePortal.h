#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>
#include <QThread>

#include <map>
#include <memory>
#include <mutex>

namespace quillaro::test {

// A D-Bus session bus of the test's own (a dbus-daemon it starts and stops), so tests that
// claim well-known names never meet each other or the desktop.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    bool isRunning() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    // A new connection to the bus under a name of the test's choice.
    QDBusConnection connect(const QString& name) const;

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// The settings interface of the freedesktop portal, answering Read from a table the test fills.
// It runs on a thread of its own, so the code under test may call it with a blocking call.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    void set(const QString& group, const QString& key, const QVariant& value);
    void remove(const QString& group, const QString& key);
    // How many Read calls it has answered so far.
    int reads() const;

public slots:
    QDBusVariant Read(const QString& group, const QString& key);

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    mutable std::mutex lock_;
    std::map<std::pair<QString, QString>, QVariant> values_;
    int reads_ = 0;
};

// The portal service "org.freedesktop.portal.Desktop" on a private bus.
class FakePortal {
public:
    explicit FakePortal(const PrivateBus& bus);
    ~FakePortal();

    // Sets the value and signals the change, as the portal does on every write.
    void change(const QString& group, const QString& key, const QVariant& value);
    void setColourScheme(uint scheme) { change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), scheme); }
    void setAnimations(bool on) { change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), on); }
    // The desktop's state before the test looks, without a change signal.
    void presetColourScheme(uint scheme) {
        settings_->set(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), scheme);
    }
    FakePortalSettings& settings() { return *settings_; }

private:
    QThread thread_;
    QDBusConnection connection_;
    FakePortalSettings* settings_;
};

}  // namespace quillaro::test
