#pragma once

#include <QString>

#include <string_view>

namespace quillaro::phone_detail {

// The module's UTF-8 texts, and the names and messages it shows, as Qt's strings.
inline QString qText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

}  // namespace quillaro::phone_detail
