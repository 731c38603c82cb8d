/*
 * Decodes, encodes and repairs UTF-8. sanitized copies ASCII runs whole and hands other bytes to
 * decode, whose step length moves it on; an invalid step is written as U+FFFD.
 */
#include "Utf8.h"

namespace quillaro::utf8 {
namespace {

constexpr char32_t replacement = 0xFFFD;

}  // namespace

Step decode(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const unsigned char b0 = p[0];
    if (b0 < 0x80) return {b0, 1, true};

    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    char32_t cp;
    // C0 and C1 could start only overlong forms, so they fall to the invalid branch, with stray
    // continuation bytes and F5 to FF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        // E0 followed by 80 to 9F would spell in three bytes what fits in two.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        // F4 90 would pass U+10FFFF, the last code point.
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return {replacement, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        // The failing byte is not consumed: E2 82 41 gives an invalid step of length 2, and 41 is
        // read next as "A". A text that ends too early stops here as well.
        if (i >= n || p[i] < lo || p[i] > hi) return {replacement, i, false};
        // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return {cp, length, true};
}

void appendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string sanitized(std::string_view text) {
    std::string out;
    // Only a first guess: a single invalid byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII go across in one piece: lines are mostly ASCII.
        std::size_t run = i;
        while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
        out.append(text.substr(i, run - i));
        i = run;
        if (i == text.size()) break;
        const Step step = decode(text.substr(i));
        if (step.valid) {
            out.append(text.substr(i, step.length));
        } else {
            appendCodePoint(out, replacement);
        }
        i += step.length;
    }
    return out;
}

}  // namespace quillaro::utf8
