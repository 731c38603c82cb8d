#pragma once

#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

namespace quillaro::OpenAIAddress {

// The API's base address: the build's setting, or QUILLARO_OPENAI_BASE_URL when set.
QUrl configured();
// Why requests may not go to the address, or nothing when they may: only https with a host,
// or plain http to 127.0.0.1.
std::optional<std::string> refusal(const QUrl& base);
// The base address with one more path component ("models", "chat/completions").
QUrl endpoint(const QUrl& base, std::string_view path);

}  // namespace quillaro::OpenAIAddress
