/*
 * Keeps the two sharing flags and enters or removes the helper program in the assistants'
 * configuration files. The flags are read from the defaults at construction; each setter stores
 * its value and then signals a change. Setting up and removing go through the file classes, whose
 * exceptions end in finish() as a failure text. Whether a client is registered is not remembered:
 * it is read from its file on each question, and the revision signal tells listeners when to ask
 * again.
 */
#include "quillaro/shell/MCPStore.h"

#include <QCoreApplication>
#include <QDir>

#include <array>
#include <unistd.h>

#include "quillaro/mcp/ClaudeConfigFile.h"
#include "quillaro/mcp/CodexConfig.h"
#include "quillaro/mcp/CodexConfigFile.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Logger.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/ShellTexts.h"
#include "StoredFlag.h"

namespace quillaro {

namespace {

// The branches below test for claude and treat anything else as ChatGPT, so a further client needs
// its own case in them as well as a place here.
constexpr std::array clients{MCPStore::Client::claude, MCPStore::Client::chatGPT};

}  // namespace

std::string_view rawValue(MCPStore::Client client) {
    return client == MCPStore::Client::claude ? "claude" : "chatGPT";
}

template <>
std::span<const MCPStore::Client> allCases<MCPStore::Client>() {
    return clients;
}

std::string displayName(MCPStore::Client client) {
    return client == MCPStore::Client::claude ? "Claude Desktop" : "ChatGPT";
}

MCPStore::Services MCPStore::Services::real(UserDefaults& defaults) {
    Services services;
    services.defaults = &defaults;
    services.config = MCPClientConfig::current();
    services.helper = []() -> std::optional<std::filesystem::path> {
        const std::filesystem::path beside =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quillaro-mcp")).toStdString();
        // The helper is looked for beside the running program at each call, so one that appears or
        // vanishes later is noticed without a restart.
        if (::access(beside.c_str(), X_OK) != 0) return std::nullopt;
        return beside;
    };
    return services;
}

MCPStore::MCPStore(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      isEnabled_(storedFlag(*services_.defaults, enabledKey, false)),
      allowsWrites_(storedFlag(*services_.defaults, allowsWritesKey, false)) {}

void MCPStore::store(std::string_view key, bool value) {
    try {
        services_.defaults->set(key, value);
    } catch (const std::exception& error) {
        // A failed write is logged and goes no further: the setters still take the new value for
        // this run.
        Logger("assistants").error("Could not store ", key, ": ", error.what());
    }
}

void MCPStore::setEnabled(bool enabled) {
    // Storing comes before the comparison, so setting an unchanged value still writes it but sends
    // no signal.
    store(enabledKey, enabled);
    if (enabled == isEnabled_) return;
    isEnabled_ = enabled;
    emit isEnabledChanged(enabled);
}

void MCPStore::setAllowsWrites(bool allowsWrites) {
    store(allowsWritesKey, allowsWrites);
    if (allowsWrites == allowsWrites_) return;
    allowsWrites_ = allowsWrites;
    emit allowsWritesChanged(allowsWrites);
}

bool MCPStore::isInstalled(Client client) const {
    return client == Client::claude ? services_.config.claudeIsInstalled() : services_.config.codexIsInstalled();
}

void MCPStore::finish(std::optional<std::string> failure) {
    // The failure signal goes out when the message differs from the last one: the same error twice
    // signals once, and a success after an error signals the clearing.
    if (failure != failure_) {
        failure_ = std::move(failure);
        emit failureChanged();
    }
    // The revision rises on success and failure alike, as a failed attempt may also call for a
    // fresh look at the file; after revision 4 listeners receive 5.
    emit revisionChanged(++revision_);
}

void MCPStore::setUp(Client client) {
    const std::optional<std::filesystem::path> helper = services_.helper();
    if (!helper) {
        // Without a helper no file has been touched, so the failure is set here and the revision
        // stays as it is.
        if (failure_ != ShellTexts::missingHelper) {
            failure_ = ShellTexts::missingHelper;
            emit failureChanged();
        }
        return;
    }
    try {
        registerClient(client, *helper);
        finish(std::nullopt);
    } catch (const std::exception& error) {
        finish(error.what());
    }
}

void MCPStore::remove(Client client) {
    try {
        unregisterClient(client);
        finish(std::nullopt);
    } catch (const std::exception& error) {
        finish(error.what());
    }
}

void MCPStore::registerClient(Client client, const std::filesystem::path& helper) {
    if (client == Client::claude) {
        ClaudeConfigFile::add(services_.config.claudeFile(), helper.string());
    } else {
        CodexConfigFile::add(services_.config.codexFile(), helper.string());
    }
}

void MCPStore::unregisterClient(Client client) {
    if (client == Client::claude) {
        ClaudeConfigFile::remove(services_.config.claudeFile());
    } else {
        CodexConfigFile::remove(services_.config.codexFile());
    }
}

bool MCPStore::isPointingHere(Client client) const {
    const std::optional<std::filesystem::path> helper = services_.helper();
    if (!helper) return false;
    // A file without a command gives an empty optional, which never equals a path, so an absent
    // entry answers false.
    if (client == Client::claude) return ClaudeConfigFile::command(services_.config.claudeFile()) == helper->string();
    return CodexConfigFile::names(services_.config.codexFile(), helper->string());
}

bool MCPStore::pointsElsewhere(Client client) const {
    // With the helper missing this test is false, and an existing entry then counts as pointing
    // elsewhere.
    if (isPointingHere(client)) return false;
    if (client == Client::claude) return ClaudeConfigFile::command(services_.config.claudeFile()).has_value();
    // The closing bracket is part of the search, so a subtable such as "[mcp_servers.name.env]" is
    // not taken for the server's own table "[mcp_servers.name]".
    const std::string table = "[mcp_servers." + std::string(CodexConfig::serverName) + "]";
    const std::optional<std::string> text = files::readText(services_.config.codexFile());
    return text && text->find(table) != std::string::npos;
}

}  // namespace quillaro
