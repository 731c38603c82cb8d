/*
 * Stores one text in the secret service and reads it back. Reading turns each failure or unusable
 * value into nothing stored, while writing and removing report service errors as Failure. Blank
 * text is never stored; writing it removes the entry.
 */
#include "quillaro/core/Keychain.h"

#include <unicode/ustring.h>

#include "quillaro/core/Text.h"
#include "quillaro/platform/SecretService.h"

namespace quillaro {
namespace {

bool isUTF8(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // With no destination ICU only measures, so a buffer overflow is the normal result for valid
    // text; malformed bytes give a different error.
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), int32_t(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING || U_SUCCESS(status);
}

}  // namespace

Keychain::Failure::Failure(std::int32_t status, const std::string& message)
    : Error("Could not use the keychain: " + (message.empty() ? "status " + std::to_string(status) : message)),
      status_(status) {}

std::optional<std::string> Keychain::read() const noexcept {
    try {
        auto data = secret_service::read(service);
        // The size is tested before isUTF8, which narrows it to int32_t.
        if (!data || data->empty() || data->size() > std::size_t(INT32_MAX) || !isUTF8(*data)) return std::nullopt;
        return data;
    } catch (...) {
        // A keyring that cannot be asked, or refuses, reads as nothing stored.
        return std::nullopt;
    }
}

void Keychain::write(std::string_view text) const {
    const std::string trimmed = text::trimmingWhitespace(text);
    if (trimmed.empty()) {
        // remove() stays outside the try block because it already throws Failure itself.
        remove();
        return;
    }
    try {
        secret_service::write(service, trimmed);
    } catch (const SecretServiceError& e) {
        throw Failure(e.code(), e.message());
    }
}

void Keychain::remove() const {
    try {
        secret_service::remove(service);
    } catch (const SecretServiceError& e) {
        throw Failure(e.code(), e.message());
    }
}

}  // namespace quillaro
