#include "quillaro/platform/SecretService.h"

#include <libsecret/secret.h>

#include <future>

#include "KeyringThread.h"

namespace quillaro::secret_service {
namespace {

const SecretSchema* schema() {
    static const SecretSchema s = {
        schemaName,
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Turns a GError into the thrown error, without the D-Bus error name that remote errors carry
// in front of their message.
[[noreturn]] void fail(GError* error) {
    g_dbus_error_strip_remote_error(error);
    SecretServiceError failure(error->code, error->message ? error->message : "");
    g_error_free(error);
    throw failure;
}

// Runs the call on the keyring thread and waits for its result or its error.
template <class Call>
auto onKeyringThread(Call call) -> decltype(call()) {
    auto& thread = KeyringThread::shared();
    if (thread.isCurrent()) return call();
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    thread.post([&task] { task(); });
    return result.get();
}

std::optional<std::string> lookup(const std::string& service) {
    GError* error = nullptr;
    SecretValue* value =
        secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", service.c_str(), nullptr);
    if (error) fail(error);
    if (!value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string secret(bytes, length);
    secret_value_unref(value);
    return secret;
}

void store(const std::string& service, std::string_view secret) {
    SecretValue* value = secret_value_new(secret.data(), gssize(secret.size()), "text/plain");
    GError* error = nullptr;
    // Storing under equal attributes replaces the item's value in place: one item per service.
    secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, service.c_str(), value, nullptr,
                                      &error, "service", service.c_str(), nullptr);
    secret_value_unref(value);
    if (error) fail(error);
}

void clear(const std::string& service) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), nullptr);
    if (error) fail(error);
}

}  // namespace

std::optional<std::string> read(const std::string& service) {
    return onKeyringThread([&] { return lookup(service); });
}

void write(const std::string& service, std::string_view secret) {
    onKeyringThread([&] { store(service, secret); });
}

void remove(const std::string& service) {
    onKeyringThread([&] { clear(service); });
}

void post(std::function<void()> job) { KeyringThread::shared().post(std::move(job)); }

}  // namespace quillaro::secret_service
