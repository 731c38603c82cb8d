/*
 * Decides which base address requests use, whether it is acceptable, and how endpoint paths are
 * joined to it.
 */
#include "quillaro/ai/OpenAIAddress.h"

#include <QtGlobal>

#include "quillaro/ai/AITexts.h"

#ifndef QUILLARO_OPENAI_BASE_URL
#define QUILLARO_OPENAI_BASE_URL "https://api.openai.com/v1"
#endif

namespace quillaro {

// The environment variable wins over the built-in default even when it is set but empty; refusal()
// then rejects the empty URL.
QUrl OpenAIAddress::configured() {
    constexpr const char* variable = "QUILLARO_OPENAI_BASE_URL";
    const QString text = qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable)
                                                             : QString::fromUtf8(QUILLARO_OPENAI_BASE_URL);
    return QUrl(text.trimmed(), QUrl::StrictMode);
}

std::optional<std::string> OpenAIAddress::refusal(const QUrl& base) {
    if (!base.isValid() || base.host().isEmpty()) return std::string(aitexts::addressInvalid);
    if (base.scheme() == QLatin1String("https")) return std::nullopt;
    // Plain HTTP passes only for this literal loopback address; the name "localhost" is refused.
    if (base.scheme() == QLatin1String("http") && base.host() == QLatin1String("127.0.0.1")) return std::nullopt;
    return std::string(aitexts::addressNotSecure);
}

QUrl OpenAIAddress::endpoint(const QUrl& base, std::string_view path) {
    QUrl url = base;
    // Trailing slashes are cut so the join has exactly one: "/v1/" and "models" give "/v1/models".
    QString prefix = base.path();
    while (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    url.setPath(prefix + QLatin1Char('/') + QString::fromUtf8(path.data(), qsizetype(path.size())));
    return url;
}

}  // namespace quillaro
