#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <memory>
#include <optional>

namespace quillaro {

// The desktop's appearance settings: dark mode and whether animations are on. changed() only
// says that something may differ; readers of the values ask again.
class DesktopSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDark() const = 0;
    virtual bool animationsEnabled() const = 0;

signals:
    void changed();
};

// The freedesktop settings portal on a session bus ("org.freedesktop.appearance" "color-scheme",
// 1 meaning dark; "org.gnome.desktop.interface" "enable-animations"). Without a portal, GNOME's
// own settings; without those, light with animations on. The portal is asked once, without
// waiting, and then followed through its SettingChanged signal: reading a value never touches
// the bus, so a slow portal never holds the caller.
class SystemDesktopSettings final : public DesktopSettings {
    Q_OBJECT
public:
    explicit SystemDesktopSettings(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);
    ~SystemDesktopSettings() override;

    bool isDark() const override;
    bool animationsEnabled() const override;

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readPortal(const QString& group, const QString& key);
    // Keeps a value the portal gave for one of the two settings, and tells; others are ignored.
    void take(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection bus_;
    std::optional<bool> portalDark_;
    std::optional<bool> portalAnimations_;
    struct GnomeSettings;
    std::unique_ptr<GnomeSettings> gnome_;
};

// Settings set by hand, for tests and for the screenshots of other modules.
class FakeDesktopSettings final : public DesktopSettings {
    Q_OBJECT
public:
    using DesktopSettings::DesktopSettings;

    bool isDark() const override { return dark_; }
    bool animationsEnabled() const override { return animations_; }
    // Each setter signals, also when the value stays: the desktop may signal a rewrite too.
    void setDark(bool dark) {
        dark_ = dark;
        emit changed();
    }
    void setAnimationsEnabled(bool enabled) {
        animations_ = enabled;
        emit changed();
    }

private:
    bool dark_ = false;
    bool animations_ = true;
};

}  // namespace quillaro
