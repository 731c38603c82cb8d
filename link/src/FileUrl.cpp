/*
 * Converts between folder paths and file URLs. folder makes the path absolute and escapes it byte
 * by byte; path checks scheme, host and the rest in turn, then undoes the escapes. The escaping
 * must cover "%", "?" and "#", since path reads the first as an escape and refuses the other two
 * when they stand bare.
 */
#include "FileUrl.h"

#include <cctype>

namespace quillaro::fileurl {
namespace {

// The characters a URL path keeps as they are; every other byte is escaped.
bool keptInPath(unsigned char c) {
    // isalnum depends on the locale and may accept bytes from 0x80 up. The second test keeps those
    // escaped, so a UTF-8 "é" becomes "%C3%A9".
    if (std::isalnum(c) && c < 0x80) return true;
    switch (c) {
        case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'': case '(': case ')':
        case '*': case '+': case ',': case ';': case '=': case ':': case '@': case '/':
            return true;
        default:
            return false;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, hence the casts from char.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string folder(const std::filesystem::path& path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // A relative path would come out as a host ("file://Videos/") that no reader takes back.
    std::error_code failed;
    std::filesystem::path written = path.is_absolute() ? path : std::filesystem::absolute(path, failed);
    if (failed) written = path;  // no working folder: the path from the root, still no host
    std::string url = "file://";
    if (!written.is_absolute()) url.push_back('/');
    // Reading the bytes as unsigned keeps c >> 4 between 0 and 15, within digits. A space, 0x20,
    // becomes "%20".
    for (const unsigned char c : written.string()) {
        if (keptInPath(c)) {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(digits[c >> 4]);
            url.push_back(digits[c & 0xF]);
        }
    }
    if (url.back() != '/') url.push_back('/');
    return url;
}

std::optional<std::filesystem::path> path(std::string_view url) {
    constexpr std::string_view scheme = "file:";
    if (url.size() < scheme.size() || !equalsIgnoringCase(url.substr(0, scheme.size()), scheme)) return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalsIgnoringCase(host, "localhost")) return std::nullopt;
        rest.remove_prefix(slash);
    }
    // The test runs before decoding, so a name with an escaped "%3F" passes and gets its question
    // mark back.
    if (!rest.starts_with('/') || rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;

    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            decoded.push_back(rest[i]);
            continue;
        }
        // Both digits must lie inside the text: "/%41" has its "%" at 1 and size 4, so 3 passes;
        // "/%4" has size 3 and is refused.
        if (i + 2 >= rest.size()) return std::nullopt;
        const int high = hexValue(rest[i + 1]), low = hexValue(rest[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    while (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
    return std::filesystem::path(decoded);
}

}  // namespace quillaro::fileurl
