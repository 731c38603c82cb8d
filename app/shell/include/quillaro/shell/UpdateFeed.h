#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/platform/Error.h"

namespace quillaro {

// An update check that offers nothing, with the user's sentence for why.
class UpdateError : public Error {
public:
    enum class Kind { notSigned, unreadable, serverError, noAnswer };
    explicit UpdateError(Kind kind, int status = 0);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Dotted release numbers ("0.2.0"); missing parts count as 0, so "1.2" is "1.2.0".
namespace UpdateVersion {

// Nothing unless every part is a whole number of digits.
std::optional<std::vector<long>> parts(std::string_view version);
// Negative when a is older than b, 0 when the same, positive when newer; both must parse.
int compare(std::string_view a, std::string_view b);

}  // namespace UpdateVersion

// The newest release as the maker announces it. The feed is one JSON object: "signed", the text
// of the announcement {"version": "0.2.0", "page": "https://…"}, and "signature", the Ed25519
// signature of that text's UTF-8 bytes in base64.
struct UpdateFeed {
    std::string version;
    QUrl page;

    // The announcement of a feed whose signature the key verifies; UpdateError otherwise
    // (notSigned for a missing or wrong signature, unreadable for anything else amiss).
    static UpdateFeed verified(const QByteArray& body, const QByteArray& publicKey);
};

}  // namespace quillaro
