#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quillaro/platform/Error.h"

namespace quillaro {

// A Secret Service call failed: the service is not reachable, refused the call or is locked.
// Carries the error's code and the service's own message for it, which may be empty.
class SecretServiceError : public Error {
public:
    SecretServiceError(std::int32_t code, std::string message)
        : Error(message.empty() ? "Secret Service error " + std::to_string(code) : message),
          code_(code),
          message_(std::move(message)) {}
    std::int32_t code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    std::int32_t code_;
    std::string message_;
};

// Generic-password items of the user's keyring (GNOME Keyring, KWallet, KeePassXC: whatever serves
// the freedesktop.org Secret Service on the session bus), through libsecret. An item is identified
// by its service name alone, the attribute "service" under the schema "com.tovanely.Quillaro.Password",
// and lives in the default collection. Every libsecret call of the process runs on one keyring
// thread, in the order asked: read, write and remove may come from any thread and wait for that
// thread, an unlock prompt of the keyring included; the main thread posts its jobs instead.
namespace secret_service {

inline constexpr char schemaName[] = "com.tovanely.Quillaro.Password";

// The stored bytes of the service's item, or nothing when it has none. Throws SecretServiceError
// when the Secret Service cannot answer.
std::optional<std::string> read(const std::string& service);
// Stores the bytes as the service's one item, replacing the value of an existing one. Throws
// SecretServiceError; a failed write leaves the earlier item as it was.
void write(const std::string& service, std::string_view secret);
// Deletes the service's item; none is no error. Throws SecretServiceError.
void remove(const std::string& service);
// Runs the job on the keyring thread after every job and call asked for before it, and returns at
// once; read, write and remove run in place there. The job must not throw.
void post(std::function<void()> job);

}  // namespace secret_service
}  // namespace quillaro
