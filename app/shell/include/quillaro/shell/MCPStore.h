#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillaro/core/RawValue.h"
#include "quillaro/shell/MCPClientConfig.h"

namespace quillaro {

class UserDefaults;

// Whether AI assistants may use the scripts ("mcpEnabled") and also change them
// ("mcpAllowsWrites"), where quillaro-mcp reads both at its start, and this application's entry
// in each assistant's configuration file. Every file change goes through mcp/'s writers, which
// never replace a file they cannot read or parse. Main thread only; the switches write their key
// on every assignment and notify only a change.
class MCPStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool allowsWrites READ allowsWrites WRITE setAllowsWrites NOTIFY allowsWritesChanged)

public:
    enum class Client { claude, chatGPT };

    struct Services {
        UserDefaults* defaults = nullptr;
        MCPClientConfig config;
        // The quillaro-mcp an entry names; nothing when this build has none.
        std::function<std::optional<std::filesystem::path>()> helper;

        // The standard defaults, the user's folders, and the quillaro-mcp beside the running
        // program.
        static Services real(UserDefaults& defaults);
    };

    static constexpr std::string_view enabledKey = "mcpEnabled";
    static constexpr std::string_view allowsWritesKey = "mcpAllowsWrites";

    explicit MCPStore(Services services, QObject* parent = nullptr);

    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);
    bool allowsWrites() const { return allowsWrites_; }
    void setAllowsWrites(bool allowsWrites);
    const std::optional<std::string>& failure() const { return failure_; }
    int revision() const { return revision_; }
    const MCPClientConfig& config() const { return services_.config; }

    bool isInstalled(Client client) const;
    // Adds this copy's entry; reports through failure and revision.
    void setUp(Client client);
    void remove(Client client);
    // The client's configuration names this copy's helper.
    bool isPointingHere(Client client) const;
    // It has the server's entry, naming some other program (a moved copy).
    bool pointsElsewhere(Client client) const;

    // The file work of setUp and remove; they throw the writers' errors.
    void registerClient(Client client, const std::filesystem::path& helper);
    void unregisterClient(Client client);

signals:
    void isEnabledChanged(bool isEnabled);
    void allowsWritesChanged(bool allowsWrites);
    void failureChanged();
    void revisionChanged(int revision);

private:
    void store(std::string_view key, bool value);
    void finish(std::optional<std::string> failure);

    Services services_;
    bool isEnabled_ = false;
    bool allowsWrites_ = false;
    std::optional<std::string> failure_;
    int revision_ = 0;
};

std::string_view rawValue(MCPStore::Client client);
template <>
std::span<const MCPStore::Client> allCases<MCPStore::Client>();
// "Claude Desktop", "ChatGPT".
std::string displayName(MCPStore::Client client);

}  // namespace quillaro
