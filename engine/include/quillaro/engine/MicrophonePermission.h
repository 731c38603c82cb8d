#pragma once

#include "quillaro/core/MicrophoneAccess.h"

namespace quillaro {

// The microphone permission on Linux. There is no per-application consent: the microphone is
// `authorized` unless the sound server refuses this program's connection (a sandbox without the
// sound socket, a server that denies the user), which reads `denied`. Nobody is ever asked, so
// `notDetermined` and `restricted` do not occur.
namespace MicrophonePermission {

MicrophoneAccess current();
// The same as current(): there is no prompt to show.
MicrophoneAccess request();
// Whether the desktop has a sound settings program that openSettings() can start.
bool canOpenSettings();
// Starts the desktop's sound settings, where inputs are chosen and unmuted; nothing when there
// are none.
void openSettings();

}  // namespace MicrophonePermission
}  // namespace quillaro
