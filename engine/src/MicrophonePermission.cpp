/*
 * Answers whether the microphone may be used and opens the desktop's sound settings. Access is
 * read from the shared sound server's status, with no prompt to the user. The settings program is
 * searched for on first use and the result kept, so canOpenSettings() and openSettings() agree on
 * it.
 */
#include "quillaro/engine/MicrophonePermission.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

#include "SoundServer.h"

namespace quillaro {
namespace {

struct SettingsProgram {
    QString program;
    QStringList arguments;
};

// The sound settings of the common desktops, first found wins; looked up once per run.
const std::optional<SettingsProgram>& settingsProgram() {
    static const std::optional<SettingsProgram> found = []() -> std::optional<SettingsProgram> {
        const SettingsProgram candidates[] = {
            {"gnome-control-center", {"sound"}},
            {"systemsettings", {"kcm_pulseaudio"}},
            {"pavucontrol", {"--tab=4"}},
            {"pavucontrol-qt", {}},
        };
        for (const auto& c : candidates) {
            const auto path = QStandardPaths::findExecutable(c.program);
            if (!path.isEmpty()) {
                return SettingsProgram{path, c.arguments};
            }
        }
        return std::nullopt;
    }();
    return found;
}

}  // namespace

MicrophoneAccess MicrophonePermission::current() {
    // Refused is the one status that means denied; any other one counts as authorized.
    return SoundServer::shared()->status() == SoundServer::Status::refused ? MicrophoneAccess::denied
                                                                            : MicrophoneAccess::authorized;
}

MicrophoneAccess MicrophonePermission::request() {
    return current();
}

bool MicrophonePermission::canOpenSettings() {
    return settingsProgram().has_value();
}

void MicrophonePermission::openSettings() {
    // Without a program found this does nothing; a started one runs detached and survives this
    // process.
    if (const auto& p = settingsProgram()) {
        QProcess::startDetached(p->program, p->arguments);
    }
}

}  // namespace quillaro
