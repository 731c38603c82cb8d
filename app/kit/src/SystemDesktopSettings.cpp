// GLib names a struct field "signals", which Qt defines as a macro: GIO comes first.
#include <gio/gio.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include "quillaro/kit/DesktopSettings.h"

namespace quillaro {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString colourSchemeKey = QStringLiteral("color-scheme");
const QString animationsKey = QStringLiteral("enable-animations");
constexpr int portalTimeoutMs = 1500;

// Read answers a variant that holds the setting's variant; a signal's value is wrapped once.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

}  // namespace

// GNOME's interface settings, when their schema is installed (GSettings aborts on a schema that
// is not): the fallback for a desktop without the portal.
struct SystemDesktopSettings::GnomeSettings {
    GSettings* settings = nullptr;
    GSettingsSchema* schema = nullptr;
    gulong handler = 0;

    explicit GnomeSettings(SystemDesktopSettings* owner) {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        if (!source) return;
        schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
        if (!schema) return;
        settings = g_settings_new_full(schema, nullptr, nullptr);
        handler = g_signal_connect(settings, "changed", G_CALLBACK(+[](GSettings*, gchar*, gpointer self) {
                                       emit static_cast<SystemDesktopSettings*>(self)->changed();
                                   }),
                                   owner);
    }
    ~GnomeSettings() {
        if (settings) {
            g_signal_handler_disconnect(settings, handler);
            g_object_unref(settings);
        }
        if (schema) g_settings_schema_unref(schema);
    }
    bool has(const char* key) const { return schema && g_settings_schema_has_key(schema, key); }
    std::optional<bool> isDark() const {
        if (!has("color-scheme")) return std::nullopt;
        gchar* value = g_settings_get_string(settings, "color-scheme");
        const bool dark = g_strcmp0(value, "prefer-dark") == 0;
        g_free(value);
        return dark;
    }
    std::optional<bool> animationsEnabled() const {
        if (!has("enable-animations")) return std::nullopt;
        return g_settings_get_boolean(settings, "enable-animations") != FALSE;
    }
};

SystemDesktopSettings::SystemDesktopSettings(QDBusConnection bus, QObject* parent)
    : DesktopSettings(parent), bus_(std::move(bus)), gnome_(std::make_unique<GnomeSettings>(this)) {
    if (!bus_.isConnected()) return;
    // Any sender: the portal may start after us, and it is the name's owner that signals.
    // The slot's argument types are found by name, and QtDBus names QDBusVariant only once a
    // D-Bus value has used it: without this the connection fails and no change is ever heard.
    qRegisterMetaType<QDBusVariant>();
    bus_.connect(QString(), portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    readPortal(appearanceGroup, colourSchemeKey);
    readPortal(interfaceGroup, animationsKey);
}

SystemDesktopSettings::~SystemDesktopSettings() = default;

void SystemDesktopSettings::readPortal(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    // Never waited for: the answer lands like a change, whenever the portal gives it.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, portalTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        // A change signalled while the read was under way is newer than its answer.
        const bool known = group == appearanceGroup ? portalDark_.has_value() : portalAnimations_.has_value();
        if (!known) take(group, key, unwrapped(reply.arguments().first()));
    });
}

void SystemDesktopSettings::take(const QString& group, const QString& key, const QVariant& value) {
    if (group == appearanceGroup && key == colourSchemeKey) {
        // 0 no preference, 1 dark, 2 light; anything but an unsigned 1 is not dark.
        portalDark_ = value.metaType() == QMetaType::fromType<uint>() && value.toUInt() == 1;
    } else if (group == interfaceGroup && key == animationsKey) {
        if (value.metaType() != QMetaType::fromType<bool>()) return;
        portalAnimations_ = value.toBool();
    } else {
        return;
    }
    emit changed();
}

bool SystemDesktopSettings::isDark() const {
    if (portalDark_) return *portalDark_;
    return gnome_->isDark().value_or(false);
}

bool SystemDesktopSettings::animationsEnabled() const {
    if (portalAnimations_) return *portalAnimations_;
    return gnome_->animationsEnabled().value_or(true);
}

void SystemDesktopSettings::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    take(group, key, unwrapped(value.variant()));
}

}  // namespace quillaro
