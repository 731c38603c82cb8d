// GLib names a struct field "signals", which Qt defines as a macro: GIO comes first.
#include <gio/gio.h>

#include <QDBusMessage>
#include <QDBusVariant>

#include "quillaro/kit/DesktopSettings.h"

namespace quillaro {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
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
    if (bus_.isConnected()) {
        // Any sender: the portal may start after us, and it is the name's owner that signals.
        bus_.connect(QString(), portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    }
}

SystemDesktopSettings::~SystemDesktopSettings() = default;

std::optional<QVariant> SystemDesktopSettings::readPortal(const QString& group, const QString& key) const {
    if (!bus_.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, portalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return unwrapped(reply.arguments().first());
}

bool SystemDesktopSettings::isDark() const {
    if (const auto value = readPortal(appearanceGroup, QStringLiteral("color-scheme"))) {
        // 0 no preference, 1 dark, 2 light; anything but an unsigned 1 is not dark.
        return value->metaType() == QMetaType::fromType<uint>() && value->toUInt() == 1;
    }
    return gnome_->isDark().value_or(false);
}

bool SystemDesktopSettings::animationsEnabled() const {
    if (const auto value = readPortal(interfaceGroup, QStringLiteral("enable-animations"))) {
        if (value->metaType() == QMetaType::fromType<bool>()) return value->toBool();
    }
    return gnome_->animationsEnabled().value_or(true);
}

void SystemDesktopSettings::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant&) {
    if ((group == appearanceGroup && key == QLatin1String("color-scheme")) ||
        (group == interfaceGroup && key == QLatin1String("enable-animations"))) {
        emit changed();
    }
}

}  // namespace quillaro
