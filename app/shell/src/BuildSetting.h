#pragma once

#include <QString>
#include <QtGlobal>

namespace quillaro {

// A setting of the build, which the environment variable of the same name overrides (set, even
// empty, it wins).
inline QString buildSetting(const char* variable, const char* built) {
    return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable) : QString::fromUtf8(built);
}

}  // namespace quillaro
