#pragma once

#include <QString>

#include <string_view>

namespace quillaro {

// The module's UTF-8 texts as Qt's strings.
inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace quillaro
