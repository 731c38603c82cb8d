#pragma once

#include <QUrl>

#include <optional>
#include <string>

namespace quillaro {

// Where usage events go: the project key and the ingestion address, settings of the build that
// QUILLARO_ANALYTICS_KEY and QUILLARO_ANALYTICS_HOST override. Without both, nothing is sent.
struct AnalyticsSettings {
    std::string key;
    QUrl host;

    // The build's settings with the environment on top; nothing when the key or the address is
    // missing or the address may not carry events.
    static std::optional<AnalyticsSettings> current();
    // Events go over https (with certificate checks); plain http only to 127.0.0.1, for tests.
    static std::optional<AnalyticsSettings> from(const std::string& key, const QString& host);
};

}  // namespace quillaro
