/*
 * Builds analytics settings from a key and a host, using the compiled-in macros as arguments to
 * buildSetting; an empty key or a host that ServerAddress refuses gives no settings.
 */
#include "quillaro/shell/AnalyticsSettings.h"

#include "BuildSetting.h"
#include "quillaro/shell/ServerAddress.h"

#ifndef QUILLARO_ANALYTICS_KEY
#define QUILLARO_ANALYTICS_KEY ""
#endif
#ifndef QUILLARO_ANALYTICS_HOST
#define QUILLARO_ANALYTICS_HOST ""
#endif

namespace quillaro {

std::optional<AnalyticsSettings> AnalyticsSettings::current() {
    return from(buildSetting("QUILLARO_ANALYTICS_KEY", QUILLARO_ANALYTICS_KEY).toStdString(),
                buildSetting("QUILLARO_ANALYTICS_HOST", QUILLARO_ANALYTICS_HOST));
}

std::optional<AnalyticsSettings> AnalyticsSettings::from(const std::string& key, const QString& host) {
    // Strict parsing makes a malformed host an invalid URL instead of repairing it.
    const QUrl url(host.trimmed(), QUrl::StrictMode);
    if (key.empty() || !ServerAddress::accepts(url)) return std::nullopt;
    return AnalyticsSettings{key, url};
}

}  // namespace quillaro
