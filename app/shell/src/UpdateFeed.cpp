/*
 * Reads the signed announcement of a release. The body is a JSON envelope whose `signed` member
 * holds the announcement as a string, next to a base64 signature. `verified` checks the signature
 * over that string first and only then parses it for a version and a page. Failures leave as
 * UpdateError, with a kind that also picks the message for the user. UpdateVersion splits dotted
 * versions into numbers and compares them.
 */
#include "quillaro/shell/UpdateFeed.h"

#include <QString>

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "quillaro/platform/Json.h"
#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

namespace {

std::string message(UpdateError::Kind kind, int status) {
    switch (kind) {
        case UpdateError::Kind::notSigned: return ShellTexts::feedNotSigned;
        case UpdateError::Kind::unreadable: return ShellTexts::feedUnreadable;
        case UpdateError::Kind::serverError:
            return QString::fromUtf8(ShellTexts::feedServerError).arg(status).toStdString();
        case UpdateError::Kind::noAnswer: return ShellTexts::feedNoAnswer;
    }
    // Reached only by a value outside the enumeration.
    return ShellTexts::feedUnreadable;
}

bool signatureHolds(std::string_view text, const Bytes& signature, const QByteArray& publicKey) {
    // The key comes back null if the bytes do not have the length of an Ed25519 key, which the
    // check below turns into a failed signature.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    std::size_t(publicKey.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 brings its own hash, so the digest argument has to stay null and the text is
    // verified in one call instead of being fed in pieces.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a match; a mismatch gives 0 and other errors may give negative values, so
    // testing for nonzero would accept errors.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

// Broken JSON and valid JSON that is no object, such as a list, end in the same `unreadable`
// error.
Json object(std::string_view text) {
    try {
        Json value = json::parse(text, 8);
        if (value.is_object()) return value;
    } catch (const JsonError&) {
    }
    throw UpdateError(UpdateError::Kind::unreadable);
}

}  // namespace

UpdateError::UpdateError(Kind kind, int status) : Error(message(kind, status)), kind_(kind) {}

// Takes digits separated by dots: "1.10.2" gives 1, 10, 2, while an empty text, "1.", "1..2" and
// "v1" give nothing because a part is empty or not numeric.
std::optional<std::vector<long>> UpdateVersion::parts(std::string_view version) {
    std::vector<long> result;
    while (true) {
        const std::size_t dot = version.find('.');
        const std::string_view part = version.substr(0, dot);
        if (part.empty() || part.size() > 9 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        long number = 0;
        // The result needs no check: one to nine digits are at most 999999999, which fits even a
        // 32-bit long.
        std::from_chars(part.data(), part.data() + part.size(), number);
        result.push_back(number);
        if (dot == std::string_view::npos) return result;
        version.remove_prefix(dot + 1);
    }
}

// Compares number by number, with missing parts as 0: "1.10" is above "1.9", and "1.2" equals
// "1.2.0". A version that cannot be read has no parts and so equals "0".
int UpdateVersion::compare(std::string_view a, std::string_view b) {
    const auto left = parts(a).value_or(std::vector<long>{});
    const auto right = parts(b).value_or(std::vector<long>{});
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const long l = i < left.size() ? left[i] : 0;
        const long r = i < right.size() ? right[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

UpdateFeed UpdateFeed::verified(const QByteArray& body, const QByteArray& publicKey) {
    const Json envelope = object(std::string_view(body.constData(), std::size_t(body.size())));
    const auto signedText = envelope.find("signed");
    const auto signature = envelope.find("signature");
    if (signedText == envelope.end() || !signedText->is_string() || signature == envelope.end()) {
        throw UpdateError(UpdateError::Kind::notSigned);
    }
    Bytes signatureBytes;
    try {
        signatureBytes = json::readBase64(*signature);
    } catch (const JsonError&) {
        throw UpdateError(UpdateError::Kind::notSigned);
    }
    // A reference into `envelope`, which must stay alive while it is used. The signature covers
    // the decoded string, so whitespace or escaping in the envelope does not matter.
    const std::string& text = signedText->get_ref<const std::string&>();
    if (!signatureHolds(text, signatureBytes, publicKey)) throw UpdateError(UpdateError::Kind::notSigned);

    const Json announcement = object(text);
    const auto version = announcement.find("version");
    const auto page = announcement.find("page");
    if (version == announcement.end() || !version->is_string() || page == announcement.end() || !page->is_string()) {
        throw UpdateError(UpdateError::Kind::unreadable);
    }
    UpdateFeed feed{version->get<std::string>(), QUrl(QString::fromStdString(page->get<std::string>()), QUrl::StrictMode)};
    // Even a signed announcement must have a numeric version and an https page with a host, since
    // the page is later handed to the browser.
    if (!UpdateVersion::parts(feed.version) || !feed.page.isValid() || feed.page.scheme() != QLatin1String("https") ||
        feed.page.host().isEmpty()) {
        throw UpdateError(UpdateError::Kind::unreadable);
    }
    return feed;
}

}  // namespace quillaro
