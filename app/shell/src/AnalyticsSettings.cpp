#include "quillaro/shell/AnalyticsSettings.h"

#include <QtGlobal>

#ifndef QUILLARO_ANALYTICS_KEY
#define QUILLARO_ANALYTICS_KEY ""
#endif
#ifndef QUILLARO_ANALYTICS_HOST
#define QUILLARO_ANALYTICS_HOST ""
#endif

namespace quillaro {

namespace {

QString setting(const char* variable, const char* built) {
    return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable) : QString::fromUtf8(built);
}

}  // namespace

std::optional<AnalyticsSettings> AnalyticsSettings::current() {
    return from(setting("QUILLARO_ANALYTICS_KEY", QUILLARO_ANALYTICS_KEY).toStdString(),
                setting("QUILLARO_ANALYTICS_HOST", QUILLARO_ANALYTICS_HOST));
}

std::optional<AnalyticsSettings> AnalyticsSettings::from(const std::string& key, const QString& host) {
    const QUrl url(host.trimmed(), QUrl::StrictMode);
    if (key.empty() || !acceptsHost(url)) return std::nullopt;
    return AnalyticsSettings{key, url};
}

bool AnalyticsSettings::acceptsHost(const QUrl& host) {
    if (!host.isValid() || host.host().isEmpty() || !host.userInfo().isEmpty()) return false;
    if (host.scheme() == QLatin1String("https")) return true;
    return host.scheme() == QLatin1String("http") && host.host() == QLatin1String("127.0.0.1");
}

}  // namespace quillaro
